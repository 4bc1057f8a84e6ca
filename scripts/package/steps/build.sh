#!/usr/bin/env bash
# build: sbuild builds the leg's source package in a root of its release, in a user
# namespace, natively or cross (--host) for another architecture, as Debian's own CI
# cross-builds; then, each where the leg's row names it, the release's lintian must report
# no error or warning, piuparts installs and purges the package in a fresh minimal root,
# and autopkgtest runs debian/tests in another (its unshare backend): the installed
# program's test, and the whole suite as root where the row has suite (steps/piuparts.sh
# and steps/autopkgtest.sh show what they found). The package's own build never runs the
# suite, which needs root for its network namespaces: a cross build whose leg runs it
# under emulation builds it (no nocheck profile) and hands the built tree out for
# steps/emulated.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
. /etc/os-release
source "$checkout/scripts/package/releases/$VERSION_CODENAME.sh"
log="$out/$(basename "$dsc" .dsc)_$host_arch.build"
minbase="$(root_path "$release" minbase)"

# sbuild's --TOOL-opt for each OPTION after TOOL.
pass_to() {
    local tool="$1" option
    shift
    for option; do
        options+=("--$tool-opt=$option")
    done
}

options=() profiles=nocheck build_options=nocheck
if [[ "$host_arch" != "$arch" ]]; then
    options+=(--host="$host_arch" "${machine_cross_build_options[@]}")
    profiles=cross,nocheck
    if has_step suite; then
        echo "== the test suite runs on $host_arch under emulation below; built with it"
        profiles=cross build_options=
        hand_out="$checkout/scripts/package/hooks/hand-out-built-tree.sh"
        options+=(--purge-build=never
            --post-build-commands="$hand_out $out/built-tree.tar %SBUILD_PKGBUILD_DIR %SBUILD_CHROOT_EXEC")
    fi
fi
if has_step piuparts; then
    # sbuild runs it through sudo, or as root with sbuild's own PATH, which lacks chroot.
    ((EUID != 0)) || options+=(--piuparts-root-arg=env --piuparts-root-arg=PATH=/usr/sbin:/usr/bin:/sbin:/bin)
    options+=(--run-piuparts)
    pass_to piuparts --distribution="$release" "--mirror=$mirror main" --basetgz="$minbase" \
        --tmpdir=/var/tmp --no-eatmydata "${machine_piuparts_options[@]}"
fi
if has_step autopkgtest; then
    tests=(--test-name=installed --test-name=screen-reader)
    if has_step suite; then
        echo "== the test suite runs as root in autopkgtest below; built without it"
        tests=()
    fi
    options+=(--run-autopkgtest --autopkgtest-root-arg="${machine_autopkgtest_prefix[*]}")
    # The root holds no package lists (mmdebstrap leaves none), which the tests' dependencies
    # are installed from; one kept from an earlier run is brought up to date.
    pass_to autopkgtest --apt-upgrade --output-dir="$out/autopkgtest" "${tests[@]}" \
        -- unshare --release "$release" --tarball "$minbase"
fi
! has_step lintian || options+=(--run-lintian --lintian-opts="-EIL +pedantic --fail-on error,warning")
# Each check runs where the row names it, and only there, whatever sbuild's settings here say.
for check in lintian piuparts autopkgtest; do
    has_step "$check" || options+=("--no-run-$check")
done

echo "== building $(basename "$dsc" .dsc) for Debian $release on $host_arch (sbuild; log in $log)"
status=0
# sbuild unpacks the root, and keeps it while piuparts and autopkgtest run in roots of their
# own, in TMPDIR (piuparts in its --tmpdir, above): /var/tmp, on disk, since /tmp is often
# memory (Debian 13's), which six legs side by side would fill.
TMPDIR=/var/tmp DEB_BUILD_OPTIONS="$build_options" SBUILD_CONFIG="$checkout/scripts/package/sbuild.conf" \
    "${compiling[@]}" sbuild --chroot-mode=unshare --chroot="$(root_path "$release" buildd)" \
    --dist="$dist" --arch-any --no-arch-all --no-source --build-dir="$out" --profiles="$profiles" \
    "${options[@]}" "$dsc" >/dev/null 2>&1 || status=$?
if grep -qE '^Fail-Stage: (install-deps|explain-bd-uninstallable)' "$log"; then
    tail -n 120 "$log"
    unbuildable "Debian $release ($archive_suite) cannot install the build dependencies right now; whole log: $log"
fi
if ((status == 0)) && has_step lintian; then
    echo "== lintian (Debian $release's): no error or warning"
    sed -n '/^Running lintian/,/^[IE]: Lintian run/p' "$log"
fi
if ((status != 0)); then
    tail -n 120 "$log"
    # Each failed test's own words, which the log's tail holds only for the last test run.
    summary="$out/autopkgtest/summary"
    if [[ -f "$summary" ]]; then
        while read -r test result _; do
            [[ "$result" == FAIL ]] || continue
            echo "-- autopkgtest's $test failed; what it said:"
            tail -n 300 "$out/autopkgtest/$test-stdout" 2>/dev/null || true
            tail -n 50 "$out/autopkgtest/$test-stderr" 2>/dev/null || true
        done <"$summary"
    fi
    grep -E '^(Lintian|Piuparts|Autopkgtest): ' "$log" || true
    fail "sbuild failed for Debian $release on $host_arch (exit status $status); whole log: $log"
fi
