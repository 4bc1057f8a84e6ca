#!/usr/bin/env bash
# build: sbuild builds the leg's source package in a root of its release, in a user
# namespace, natively or cross (--host) for another architecture, as Debian's own CI
# cross-builds; then, each as the leg's row says, the release's lintian must report no
# error or warning, piuparts installs and purges the package in a fresh minimal root, and
# autopkgtest runs debian/tests in another one (with autopkgtest's unshare backend), its
# installed-program test and, where the row has suite, the whole suite as root. sbuild
# never runs the suite itself, which needs root for its network namespaces: a cross build
# whose leg runs it under emulation builds it (no nocheck profile) and hands the built
# tree out for steps/emulated.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
. /etc/os-release
source "$checkout/scripts/package/releases/$VERSION_CODENAME.sh"
log="$out/$(basename "$dsc" .dsc)_$host_arch.build"
minbase="$(root_path "$release" minbase)"

options=(--profiles=nocheck) build_options=nocheck
if [[ "$host_arch" != "$arch" ]]; then
    options=(--host="$host_arch" "${machine_cross_build_options[@]}" --profiles=cross,nocheck)
    if has_step suite; then
        options=(--host="$host_arch" "${machine_cross_build_options[@]}" --profiles=cross
            --purge-build=never
            --post-build-commands="$checkout/scripts/package/hooks/hand-out-built-tree.sh $out/built-tree.tar %SBUILD_PKGBUILD_DIR %SBUILD_CHROOT_EXEC")
        build_options=
        echo "== the test suite runs on $host_arch under emulation below; built with it"
    fi
    options+=(--no-run-piuparts --no-run-autopkgtest)
else
    if has_step piuparts; then
        # sbuild runs it through sudo, or as root with sbuild's own PATH, which lacks the
        # chroot piuparts calls.
        root_arg=()
        ((EUID != 0)) || root_arg=(--piuparts-root-arg=env --piuparts-root-arg=PATH=/usr/sbin:/usr/bin:/sbin:/bin)
        options+=(--run-piuparts "${root_arg[@]}" --piuparts-opt=--distribution="$release"
            --piuparts-opt="--mirror=$mirror main" --piuparts-opt=--basetgz="$minbase"
            --piuparts-opt=--no-eatmydata)
        for option in "${machine_piuparts_options[@]}"; do
            options+=(--piuparts-opt="$option")
        done
    fi
    if has_step autopkgtest; then
        # The root holds no package lists (mmdebstrap leaves none), which the tests'
        # dependencies are installed from; one kept from an earlier run is brought up to date.
        tests=(--apt-upgrade --output-dir="$out/autopkgtest")
        if has_step suite; then
            echo "== the test suite runs as root in autopkgtest below; built without it"
        else
            tests+=(--test-name=installed)
        fi
        tests+=(-- unshare --release "$release" --tarball "$minbase")
        options+=(--run-autopkgtest --autopkgtest-root-arg="${machine_autopkgtest_prefix[*]}")
        for option in "${tests[@]}"; do
            options+=(--autopkgtest-opt="$option")
        done
    fi
fi
has_step lintian && options+=(--run-lintian --lintian-opts="-EIL +pedantic --fail-on error,warning")

echo "== building $(basename "$dsc" .dsc) for Debian $release on $host_arch (sbuild; log in $log)"
status=0
DEB_BUILD_OPTIONS="$build_options" SBUILD_CONFIG="$checkout/scripts/package/sbuild.conf" \
    "${compiling[@]}" sbuild --chroot-mode=unshare --chroot="$(root_path "$release" buildd)" \
    --dist="$dist" --arch-any --no-arch-all --no-source --build-dir="$out" "${options[@]}" \
    "$dsc" >/dev/null 2>&1 || status=$?
if grep -qE '^Fail-Stage: (install-deps|explain-bd-uninstallable)' "$log"; then
    tail -n 120 "$log"
    unbuildable "Debian $release ($archive_suite) cannot install the build dependencies right now; whole log: $log"
fi
for check in lintian piuparts autopkgtest; do
    has_step "$check" && [[ "$host_arch" == "$arch" || "$check" == lintian ]] || continue
    case "$check" in
    lintian) echo "== lintian (Debian $release's): no error or warning"
        sed -n '/^Running lintian/,/^[IE]: Lintian run/p' "$log" ;;
    piuparts) echo "== piuparts on a fresh minimal Debian $release"
        grep -E '^[0-9.]+m[0-9.]+s (INFO|ERROR|FAIL).*(PASS|FAIL|ERROR)' "$log" | tail -n 3 || true ;;
    autopkgtest) echo "== autopkgtest on a fresh minimal Debian $release"
        for said in "$out"/autopkgtest/*-stdout; do
            [[ -f "$said" ]] || continue
            echo "-- $(basename "$said" -stdout):"
            cat "$said"
        done
        cat "$out/autopkgtest/summary" 2>/dev/null || true ;;
    esac
done
if ((status != 0)); then
    tail -n 120 "$log"
    grep -E '^(Lintian|Piuparts|Autopkgtest): ' "$log" || true
    fail "sbuild failed for Debian $release on $host_arch (exit status $status); whole log: $log"
fi
