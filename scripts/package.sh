#!/usr/bin/env bash
# Builds the Debian package for each named Debian release (by default this machine's), the
# way Debian builds it, checks it, and prints the path of each release's .deb. Everything
# else goes to stderr. A release is built for this machine's architecture, or for another
# one named after it: trixie:arm64, trixie:armhf (below).
#
# For each release, from a source package of this checkout:
#   - sbuild builds it in a clean root of that release (made once with mmdebstrap and kept
#     in build/debian), in a user namespace; then that release's lintian must report no
#     error or warning, and blhc must find every hardening flag in the build log. It never
#     runs the test suite, which needs root for its network namespaces (below);
#   - reprotest builds the same source again under other conditions (time, user, umask,
#     locale, time zone, build path, number of CPUs, kernel, ...) in another root of that
#     release, and the two builds must give the same bytes: once a run, on the oldest
#     release from Debian 13 on (below);
#   - piuparts installs and purges it in a fresh minimal root of that release;
#   - autopkgtest runs debian/tests on it in another fresh minimal root of that release.
#     Its test `suite` runs the whole suite as root, where the network tests get private
#     namespaces, once for each release: where the run builds the release for another
#     architecture and runs the suite there (below), only the installed-program test runs
#     here. With SUITE_RUNS_HERE=1, as CI sets it, the suite runs on this machine beside the
#     build, for this machine's release.
# For another architecture, as Debian's own CI cross-builds:
#   - sbuild cross-builds it (--host) in the same root, with the same lintian and blhc
#     checks, and the test suite with it, which it does not run;
#   - that suite runs on that architecture under emulation (qemu-user), as root, in a fresh
#     root of the release that holds the other architecture's libraries beside its own, so
#     no maintainer script runs emulated; the package is installed there and its
#     installed-program test runs the same way.
# Packages come from this machine's Debian mirror, as its apt sources name it, reached with
# this machine's apt settings (proxies, Check-Valid-Until, ...).
#
# With --roots-only first, it stops once each leg's roots are made: a quick check that this
# machine can build for those releases at all.
#
# Exit status: 0 when every release passed; 75 when the only failures were in releases
# under development (testing, unstable) that cannot be built on right now, because their
# root cannot be made or the build dependencies cannot be installed, as happens while
# packages migrate (the packages of the legs that passed are still listed); 1 for anything
# else, a 75 of any other command among it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
exec 3>&1 1>&2

readonly release_broken=75

as_root=()
((EUID == 0)) || as_root=(sudo)
roots_only=false
if [[ "${1:-}" == --roots-only ]]; then
    roots_only=true
    shift
fi
# What makes the roots (passwd's usermod gives this user its subordinate ids) and verifies
# the mirror's Release files (gpgv, Debian's keyring); then what builds and checks in them. sbuild 0.89 (Debian 13) sets up its namespace's network with
# ip, which it only recommends.
tools=(mmdebstrap uidmap passwd dpkg-dev debian-archive-keyring gpgv git xz-utils)
$roots_only || tools+=(sbuild piuparts autopkgtest blhc iproute2)
bash scripts/install-missing.sh "${tools[@]}"
. /etc/os-release
legs=("${@:-$VERSION_CODENAME}")
releases=()
foreign=false
for leg in "${legs[@]}"; do
    [[ " ${releases[*]} " == *" ${leg%%:*} "* ]] || releases+=("${leg%%:*}")
    [[ "$leg" != *:* ]] || foreign=true
done
mirror="$(bash scripts/debian-mirror.sh)"

# sbuild, mmdebstrap and autopkgtest run as this user, root in a user namespace of its own.
user="$(id -un)"
if ! grep -q "^$user:" /etc/subuid || ! grep -q "^$user:" /etc/subgid; then
    # The first 65536 ids after every range already given out, so none overlap.
    first="$(awk -F: 'BEGIN { end = 100000 } $2 + $3 > end { end = $2 + $3 } END { printf "%d\n", end }' \
        /etc/subuid /etc/subgid)"
    ids="$first-$((first + 65535))"
    echo "Giving $user the subordinate ids $ids, for building in a user namespace."
    "${as_root[@]}" usermod --add-subuids "$ids" --add-subgids "$ids" "$user"
fi

if ((EUID != 0)) && ! unshare --user --map-root-user true 2>/dev/null; then
    echo "This machine does not let $user make user namespaces, in which every root is made" \
        "and every build runs: allow them (sysctl kernel.unprivileged_userns_clone=1) and run again."
    exit 1
fi

arch="$(dpkg --print-architecture)"
if $foreign; then
    # Programs of other architectures run through qemu-user, registered with binfmt_misc:
    # on Debian 12 by binfmt-support, later by a systemd-binfmt file, which only a booted
    # systemd reads, so it is written to the kernel here where nothing did.
    if [[ "$VERSION_CODENAME" == bookworm ]]; then
        bash scripts/install-missing.sh qemu-user-static binfmt-support
    else
        bash scripts/install-missing.sh qemu-user qemu-user-binfmt
    fi
    [[ -e /proc/sys/fs/binfmt_misc/register ]] ||
        "${as_root[@]}" mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || true
    for emulator in qemu-aarch64 qemu-arm; do
        [[ ! -e "/proc/sys/fs/binfmt_misc/$emulator" ]] || continue
        if [[ -f "/usr/share/binfmts/$emulator" ]]; then
            "${as_root[@]}" update-binfmts --enable "$emulator" >/dev/null 2>&1 || true
        elif [[ -f "/usr/lib/binfmt.d/$emulator.conf" && -e /proc/sys/fs/binfmt_misc/register ]]; then
            grep -v '^[#;]' "/usr/lib/binfmt.d/$emulator.conf" |
                "${as_root[@]}" tee /proc/sys/fs/binfmt_misc/register >/dev/null 2>&1 || true
        fi
        if [[ ! -e "/proc/sys/fs/binfmt_misc/$emulator" ]]; then
            echo "This machine cannot run ${emulator#qemu-} programs through $emulator, which the" \
                "other architectures' tests need: run on a machine (not a container) whose kernel" \
                "has binfmt_misc, or build for $(dpkg --print-architecture) alone."
            exit 1
        fi
    done
fi
work="$PWD/build/debian"
mkdir -p "$work"
rm -f "$work"/*.part.tar* "$work"/*.unbuildable
name="$(dpkg-parsechangelog -S Source)"
version="$(dpkg-parsechangelog -S Version)"
upstream="${version%-*}"

# This machine's settings for reaching its mirror, for every root and so every tool that
# fetches packages in one. Short timeouts first, so that an unreachable mirror fails a run
# within minutes; the machine's own settings come after them and win.
apt_settings="$work/apt.conf"
{
    echo 'Acquire::http::Timeout "30";'
    echo 'Acquire::https::Timeout "30";'
    echo 'Acquire::Retries "2";'
    apt-config dump | grep -E \
        '^Acquire::((https?|ftp|socks)::|Check-Valid-Until |Check-Date |Max-ValidTime |Retries |ForceIPv[46] )' ||
        true
} >"$apt_settings"
apt_options=()
while read -r key value; do
    value="${value%;}"
    apt_options+=(-o "$key=${value//\"/}")
done <"$apt_settings"

# How every root is made: in a user namespace, with this machine's apt settings.
root_options=(--mode=unshare --skip=output/mknod --aptopt="$apt_settings")

# What compiles runs at the lowest priority, and yields the processors to everything else
# here and beside it: to tests above all, whose timers must fire on time.
compiling=(nice -n 19)

# mmdebstrap 1.5 (Debian 13 and later) hands apt a shell command that writes to one of its
# pipes by number, and /bin/sh reads a single digit there: with this script's own
# descriptors open (3, and a lock's 9) the pipe is numbered 10 or more and every root
# fails. mmdebstrap gets only the standard three. With --compiling first, it runs as what
# compiles runs.
mmdebstrap() {
    local priority=(nice -n 0)
    if [[ "$1" == --compiling ]]; then
        priority=("${compiling[@]}")
        shift
    fi
    "${priority[@]}" mmdebstrap "$@" 3>&- 9>&-
}

# Each release's Release file from the mirror, its signature verified against Debian's
# keyring first (scripts/debian-release.sh): it says whether the mirror can be reached,
# which suite the release is (oldstable, stable, testing, unstable) and its version number;
# stable's gives the number that testing and unstable will be released as.
release_field() {
    sed -n "s/^$2: //p" "$work/$1.Release"
}
for release in "${releases[@]}" stable; do
    rm -f "$work/$release.Release"
    bash scripts/debian-release.sh "$mirror" "$release" "$work/$release.Release" "${apt_options[@]}" || exit 1
done

# Debian's number for `release`: its own, or for testing and unstable, which have none yet,
# the one stable's successor will have. The numbers' form is scripts/debian-release.sh's.
release_number() {
    local number
    number="$(release_field "$1" Version)"
    [[ -n "$number" ]] || number=$((10#$(release_field stable Version | cut -d. -f1) + 1))
    echo "${number%%.*}"
}

# The suite runs under emulation once for each other architecture, on the newest release
# built for it: what the architecture changes shows there, and what an older release
# changes shows on this machine's architecture. Prints that leg for `host_arch`.
suite_leg() {
    local leg newest="" newest_number=0
    for leg in "${legs[@]}"; do
        [[ "$leg" == *:"$1" ]] || continue
        local number
        number="$(release_number "${leg%%:*}")"
        if ((number > newest_number)); then
            newest="$leg" newest_number="$number"
        fi
    done
    echo "$newest"
}

# The package is rebuilt with reprotest once a run, on the oldest release from Debian 13 on
# that the run builds for this machine: whether two builds of it give the same bytes
# depends on its sources, which one rebuild shows, and a stable release's toolchain stays
# as it is, while testing's moves every day (and Debian rebuilds it for that). Debian 12's
# reprotest cannot vary user and host name (below). Prints that release.
reprotest_release() {
    local leg oldest="" oldest_number=0
    for leg in "${legs[@]}"; do
        [[ "$leg" != *:* ]] || continue
        local number
        number="$(release_number "$leg")"
        if ((number >= 13 && (oldest_number == 0 || number < oldest_number))); then
            oldest="$leg" oldest_number="$number"
        fi
    done
    echo "$oldest"
}

# The upstream tarball: what is committed, with any changes to tracked files, taken once
# as a commit, so that a commit made while the releases build changes none of them. git
# stash create fails, saying nothing, on an index whose file times are stale (a copied
# checkout).
git update-index -q --refresh >/dev/null || true
snapshot="$(git stash create)"
snapshot="${snapshot:-$(git rev-parse HEAD)}"
orig="$work/${name}_$upstream.orig.tar.xz"
git archive --prefix="$name-$upstream/" "$snapshot" -- . ':!debian' | xz -T0 >"$orig"

# Prints the path of a root of `release` for `variant`, made once and kept. The build root
# is not compressed, since sbuild unpacks it for every build; piuparts takes only gzip.
root_path() {
    if [[ "$2" == minbase ]]; then echo "$work/$1-$2.tar.gz"; else echo "$work/$1-$2.tar"; fi
}

# Makes a root of `release` for `variant` unless it exists; it is written under another
# name and takes its own only once it is whole. Legs of one release share its roots: the
# first to need one makes it while the others wait.
make_root() {
    local release="$1" variant="$2"
    local root
    root="$(root_path "$release" "$variant")"
    local part="$work/$release-$variant.part.${root##*/$release-$variant.}"
    (
        flock 9
        [[ -f "$root" ]] && exit
        echo "== making a $variant root of Debian $release (once)"
        mmdebstrap "${root_options[@]}" --variant="$variant" "$release" "$part" "$mirror" \
            >"$work/$release-$variant.log" 2>&1 || exit
        if [[ "$part" == *.tar ]]; then
            # sbuild pipes the root into tar, which stops reading at the archive's end
            # marker: padding left after it can meet a closed pipe and fail the build.
            local end
            end="$(tar -tR -f "$part" | awk '/^block [0-9]+: \*\* (Block of NULs|End of File) \*\*$/ &&
                !end { end = $2 + 0 } END { if (end) print end }')"
            [[ -n "$end" ]] || { echo "No end marker in $part"; exit 1; }
            truncate -s $(((end + 2) * 512)) "$part"
        fi
        mv "$part" "$root"
    ) 9>"$work/$release-$variant.lock"
}

# The debian/ folder describes the package for Debian unstable. Each release's build gets a
# changelog entry of its own, with a version of its own, since one apt repository holds them
# all: a stable release's is the version Debian gives such a rebuild (1.0-1~deb12u1);
# testing's and unstable's, named by the release they will become, sorts below that
# release's own (1.0-1~deb14u0), so that once it is out, its build replaces theirs.
# Debian 12 and 13 also get the debhelper compatibility level and policy version their tools
# know, and, since their dpkg does not yet default them, Priority and Rules-Requires-Root.
declare -A compat_level=([12]=13 [13]=13) policy_version=([12]=4.6.2 [13]=4.7.2)
adapt_source() {
    local tree="$1" dist="$2" number="$3" update="$4"
    local entry="$tree/debian/changelog.new"
    # Dated as the commit it is built from, and so the same for every build of it; lintian
    # wants it later than the entry before it.
    local when
    when="$(git log -1 --format=%ct HEAD)"
    local previous
    previous="$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Timestamp)"
    [[ "$when" =~ ^[0-9]+$ && "$previous" =~ ^[0-9]+$ ]] || {
        echo "No commit time or changelog time to date the entry by"
        exit 1
    }
    ((when > previous)) || when=$((previous + 1))
    {
        echo "$name ($version~deb${number}u$update) $dist; urgency=medium"
        echo
        if ((update == 0)); then
            echo "  * Build for Debian $dist, to be Debian $number."
        else
            echo "  * Build for Debian $number ($dist)."
        fi
        echo
        echo " -- $(dpkg-parsechangelog -l "$tree/debian/changelog" -S Maintainer)  $(
            LC_ALL=C date -R -u -d "@$when")"
        echo
        cat "$tree/debian/changelog"
    } >"$entry"
    mv "$entry" "$tree/debian/changelog"
    # A changelog of two entries is no first upload, which the override is for.
    rm "$tree/debian/$name.lintian-overrides"
    # A newer stable release has the tools unstable had when it froze.
    [[ -n "${compat_level[$number]:-}" ]] || return 0
    sed -i -e "s/debhelper-compat (= [0-9]*)/debhelper-compat (= ${compat_level[$number]})/" \
        -e "s/^Standards-Version: .*/Standards-Version: ${policy_version[$number]}/" \
        -e "/^Section:/a Priority: optional" \
        -e "/^Homepage:/a Rules-Requires-Root: no" \
        "$tree/debian/control"
}

# sbuild's log tells whether the build failed before building, on dependencies that the
# release cannot install at the moment.
failed_installing_dependencies() {
    grep -qE '^Fail-Stage: (install-deps|explain-bd-uninstallable)' "$1"
}

# The folder of one leg's results: build/debian/RELEASE, or RELEASE-ARCH for another
# architecture.
leg_folder() {
    if [[ "$1" == *:* ]]; then echo "$work/${1%%:*}-${1#*:}"; else echo "$work/$1"; fi
}

# Ends a leg for want of what it builds with: when its release is under development, as
# unbuildable right now, which a mark beside the legs tells from a 75 of any other command.
environment_failed() {
    local release="$1" status="$2"
    ((status != release_broken)) || touch "$work/$release.unbuildable"
    exit "$status"
}

# What a leg's exit status says: 75 only where environment_failed said it.
leg_status() {
    local leg="$1" status="$2"
    if ((status == release_broken)) && [[ ! -e "$work/${leg%%:*}.unbuildable" ]]; then
        echo 1
    else
        echo "$status"
    fi
}

# Builds and checks the package for one leg, RELEASE or RELEASE:ARCH; exits non-zero on the
# first failure, with $release_broken when a release under development is the cause.
build_release() {
    local leg="$1"
    local release="${leg%%:*}" host_arch="$arch"
    [[ "$leg" != *:* ]] || host_arch="${leg#*:}"
    local suite number update=1
    suite="$(release_field "$release" Suite)"
    number="$(release_number "$release")"
    [[ -n "$(release_field "$release" Version)" ]] || update=0
    local environment_failure=1
    [[ "$suite" == testing || "$suite" == unstable ]] && environment_failure=$release_broken
    # What the changelog names and sbuild builds for: unstable by that name, as Debian
    # uploads to it.
    local dist="$release"
    [[ "$suite" == unstable ]] && dist=unstable

    local variant variants=(buildd)
    [[ "$host_arch" != "$arch" ]] || variants+=(minbase)
    for variant in "${variants[@]}"; do
        if ! make_root "$release" "$variant"; then
            echo "Could not make a $variant root of Debian $release ($suite); what mmdebstrap" \
                "said: $work/$release-$variant.log"
            environment_failed "$release" "$environment_failure"
        fi
    done
    if $roots_only; then
        echo "== the roots of Debian $release for $host_arch are made"
        return
    fi
    local build_root
    build_root="$(root_path "$release" buildd)"

    out="$(leg_folder "$leg")"
    rm -rf "$out" && mkdir -p "$out"
    cp "$orig" "$out/"
    tree="$out/$name-$upstream"
    git archive --prefix="$name-$upstream/" "$snapshot" | tar -x -C "$out"
    adapt_source "$tree" "$dist" "$number" "$update"
    (cd "$out" && dpkg-source --build "$name-$upstream" >/dev/null)
    rm -rf "$tree"
    dsc="$(ls "$out"/*.dsc)"

    log="$out/$(basename "$dsc" .dsc)_$host_arch.build"
    echo "== building $(basename "$dsc" .dsc) for Debian $release on $host_arch (sbuild; log in $log)"
    cat >"$out/sbuild.conf" <<'CONF'
$lintian_require_success = 1;
1;
CONF
    # The whole suite runs as root once for each release, never in sbuild, where it could
    # not make its network namespaces: on another architecture under emulation where the
    # run builds the release for one (below), else in autopkgtest, or on this very machine
    # beside the build (SUITE_RUNS_HERE=1, as CI sets it). A cross build that runs it builds
    # the tests (without the nocheck profile sbuild would give it), which debian/rules does
    # not run there, and hands its built tree out (sbuild runs a host command as a shell
    # line). Debian 12's sbuild resolves a cross build's dependencies with apt-ftparchive,
    # which later roots lack.
    local cross=() nocheck=(--profiles=nocheck) suite_archs="" other_leg
    for other_leg in "${legs[@]}"; do
        [[ "$other_leg" != "$release":* || "$(suite_leg "${other_leg#*:}")" != "$other_leg" ]] ||
            suite_archs+="${suite_archs:+,}${other_leg#*:}"
    done
    local suite_here=true
    if [[ "$host_arch" != "$arch" ]]; then
        cross=(--host="$host_arch"
            --chroot-setup-commands="apt-get update -q"
            --chroot-setup-commands="apt-get install -y -q --no-install-recommends apt-utils")
        if [[ "$(suite_leg "$host_arch")" != "$leg" ]]; then
            suite_here=false
            nocheck=(--profiles=cross,nocheck)
            echo "== the test suite runs on $host_arch for $(suite_leg "$host_arch"); built without it"
        else
            nocheck=()
            cross+=(--profiles=cross)
            cat >>"$out/sbuild.conf" <<CONF
\$purge_build_directory = 'never';
\$external_commands = { 'post-build-commands' => [
    '%SBUILD_CHROOT_EXEC tar -c -C / .%SBUILD_PKGBUILD_DIR >$out/built-tree.tar',
] };
1;
CONF
        fi
    elif [[ "${SUITE_RUNS_HERE:-}" == 1 && "$release" == "$VERSION_CODENAME" ]]; then
        suite_here=false
        echo "== the test suite runs on this machine beside the build; built without it"
    elif [[ -n "$suite_archs" ]]; then
        suite_here=false
        echo "== the test suite runs on $suite_archs, under emulation; built without it"
    else
        echo "== the test suite runs as root in autopkgtest below; built without it"
    fi
    status=0
    DEB_BUILD_OPTIONS="${nocheck:+nocheck}" SBUILD_CONFIG="$out/sbuild.conf" \
        "${compiling[@]}" sbuild --chroot-mode=unshare --chroot="$build_root" "${cross[@]}" "${nocheck[@]}" \
        --dist="$dist" --arch-any --no-arch-all --no-source --build-dir="$out" \
        --no-run-piuparts --no-run-autopkgtest \
        --run-lintian --lintian-opts="-EIL +pedantic --fail-on error,warning" \
        "$dsc" >/dev/null 2>&1 || status=$?
    if ((status != 0)); then
        tail -n 120 "$log"
        if failed_installing_dependencies "$log"; then
            echo "Debian $release ($suite) cannot install the build dependencies right now; whole log: $log"
            environment_failed "$release" "$environment_failure"
        fi
        echo "sbuild failed for Debian $release (exit status $status); whole log: $log"
        exit 1
    fi
    echo "== lintian (Debian $release's): no error or warning"
    sed -n '/^Running lintian/,/^[IE]: Lintian run/p' "$log"

    echo "== blhc: hardening flags in the build log"
    # To hand moc the compiler's predefined macros, CMake runs the preprocessor alone on its
    # ABI probe (-dM -E), where no hardening flag has any effect.
    if ! blhc --all --debian --line-numbers --ignore-line '.* -E .*CMake(C|CXX)CompilerABI\..*' "$log"; then
        echo "blhc found hardening flags missing in Debian $release's build; whole log: $log"
        exit 1
    fi
    echo "all there"

    if [[ "$host_arch" != "$arch" ]]; then
        test_emulated "$release" "$host_arch" "$environment_failure" "$suite_here"
        return
    fi
    # reprotest's build runs beside the installs, which wait on the mirror much of the time.
    check_reproducible "$release" "$number" "$environment_failure" >"$out/reprotest.said" 2>&1 &
    local reproducible=$!
    check_installs "$release" "$suite_here" &
    local installs=$!
    local installs_status=0 reproducible_status=0
    wait "$installs" || installs_status=$?
    wait "$reproducible" || reproducible_status=$?
    cat "$out/reprotest.said"
    ((reproducible_status == 0)) || exit "$reproducible_status"
    ((installs_status == 0)) || exit "$installs_status"
}

# Installs, tests and purges the package in fresh minimal roots of `release`: piuparts, then
# autopkgtest, which runs the whole suite as root where `with_suite`, and otherwise its
# installed-program tests alone (the program's start, and what Orca says of it).
check_installs() {
    local release="$1" with_suite="$2"
    local fresh_root
    fresh_root="$(root_path "$release" minbase)"
    changes="$(ls "$out"/*_"$arch".changes)"
    echo "== piuparts on a fresh minimal Debian $release"
    status=0
    # Debian 13's debconf leaves its temporary folder behind; Debian 12's piuparts does not
    # yet know to ignore it.
    "${as_root[@]}" piuparts --distribution="$release" --mirror="$mirror main" \
        --basetgz="$fresh_root" --no-eatmydata --ignore=/var/cache/debconf/tmp.ci/ \
        "$changes" >"$out/piuparts.log" 2>&1 || status=$?
    grep -E 'PASS|FAIL|ERROR' "$out/piuparts.log" | tail -n 3 || true
    if ((status != 0)); then
        tail -n 60 "$out/piuparts.log"
        echo "piuparts failed for Debian $release; whole log: $out/piuparts.log"
        exit 1
    fi

    local tests=()
    if $with_suite; then
        echo "== autopkgtest on a fresh minimal Debian $release"
    else
        tests=(--test-name=installed --test-name=screen-reader)
        echo "== autopkgtest on a fresh minimal Debian $release (its installed-program tests)"
    fi
    # The root holds no package lists (mmdebstrap leaves none), which the test's
    # dependencies are installed from; one kept from an earlier run is brought up to date.
    tests+=(--apt-upgrade)
    results="$out/autopkgtest"
    autopkgtest "${tests[@]}" --output-dir="$results" "$dsc" "$out"/*.deb \
        -- unshare --release "$release" --tarball "$fresh_root" >/dev/null 2>&1 || status=$?
    for said in "$results"/*-stdout; do
        echo "-- $(basename "$said" -stdout):"
        cat "$said"
    done
    cat "$results/summary"
    if ((status != 0)); then
        tail -n 60 "$results/log"
        echo "autopkgtest failed for Debian $release; whole log: $results/log"
        exit 1
    fi
}

# Runs the test suite that sbuild's cross build built for `host_arch` (where `with_suite`)
# on that architecture under emulation, as root, where its network tests can have namespaces
# (and the tun device, bound in); then installs the package and runs its installed-program
# test the same way. All in a fresh root of the release for this machine that holds
# `host_arch`'s libraries beside its own, so that no maintainer script runs emulated. The
# built tree goes where it was built, where its test files name it. The catalogues test
# checks the sources, not the program, with the translation tools, which the root goes
# without.
test_emulated() {
    local release="$1" host_arch="$2" environment_failure="$3" with_suite="$4"
    local check="$out/emulated"
    mkdir -p "$check"
    git show "$snapshot:debian/tests/installed" >"$check/installed-test"
    local files=("$check/installed-test" "$out"/*_"$host_arch".deb) suite=:
    # What the installed-program test needs, as debian/tests/control says; the suite needs
    # its tools, the test library and the services the tests start besides.
    local include
    include="$(git show "$snapshot:debian/tests/control" | awk '/^Tests:/ { installed = / installed$/ }
        installed && sub(/^Depends: /, "") { gsub(/ /, ""); print }' | tr , '\n' | grep -vx "$name" | paste -sd,)"
    if $with_suite; then
        echo "== the test suite and the installed program on $host_arch, under emulation (qemu-user)"
        include+=",cmake,file,dbus-daemon,dnsmasq-base,iproute2,python3-dbusmock,qt6-translations-l10n,libqt6test6:$host_arch"
        files+=("$out/built-tree.tar")
        # One test at a time: two under emulation, on a processor shared with the other
        # legs, miss their program's timers now and then.
        suite="tar -x -f /srv/built-tree.tar -C / --no-same-owner
            build=\$(dirname \$(ls -d /build/*/*/obj-*/CTestTestfile.cmake))
            file -b \$build/qt/tests/window_tests | cut -d, -f1-2 >/srv/result/test-binary
            (cd \$build && ctest --verbose -j 1 -E ^catalogues\$) >/srv/result/ctest.log 2>&1 || status=\$?"
    else
        echo "== the installed program on $host_arch, under emulation (qemu-user)"
    fi
    mmdebstrap "${root_options[@]}" --variant=apt --architectures="$arch,$host_arch" \
        --include="$include" \
        --customize-hook="copy-in ${files[*]} /srv" \
        --customize-hook='mkdir -p "$1/dev/net" && touch "$1/dev/net/tun" && mount --bind /dev/net/tun "$1/dev/net/tun"' \
        --customize-hook="chroot \"\$1\" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin sh -ec '
            mkdir /srv/result
            apt-get install -y -q --no-install-recommends /srv/${name}_*_$host_arch.deb >/srv/result/install.log
            status=0
            $suite
            echo \$status >/srv/result/suite-status
            status=0
            AUTOPKGTEST_TMP=\$(mktemp -d) sh /srv/installed-test >/srv/result/installed.log 2>&1 || status=\$?
            echo \$status >/srv/result/installed-status'" \
        --customize-hook='umount "$1/dev/net/tun"' \
        --customize-hook="sync-out /srv/result $check" \
        "$release" /dev/null "$mirror" >"$check/mmdebstrap.log" 2>&1 || true
    rm -f "$out/built-tree.tar"
    # What the hook left says how it went; with nothing, its root was not made.
    if [[ ! -f "$check/suite-status" || ! -f "$check/installed-status" ]]; then
        tail -n 40 "$check/mmdebstrap.log"
        echo "Could not set up a root of Debian $release for $host_arch; whole log: $check/mmdebstrap.log"
        environment_failed "$release" "$environment_failure"
    fi
    if $with_suite; then
        echo "test programs: $(cat "$check/test-binary")"
        if [[ "$(cat "$check/suite-status")" != 0 ]]; then
            cat "$check/ctest.log"
            echo "The test suite failed on $host_arch for Debian $release; whole log: $check/ctest.log"
            exit 1
        fi
        sed -n '/^[0-9]*% tests passed/,/^Total Test time/p' "$check/ctest.log"
        echo "not run on $host_arch: catalogues, a check of the sources (not of the program) with" \
            "the translation tools, which this root leaves out"
        awk -f scripts/skipped-tests.awk "$check/ctest.log"
    fi
    cat "$check/installed.log"
    if [[ "$(cat "$check/installed-status")" != 0 ]]; then
        echo "The installed program failed its test on $host_arch for Debian $release"
        exit 1
    fi
}

# Builds the source package again with the release's reprotest, in a fresh root of the
# release, under conditions other than sbuild's, and compares the .debs with sbuild's.
check_reproducible() {
    local release="$1" number="$2" environment_failure="$3"
    if ((number < 13)); then
        # Its reprotest 0.7.23 calls its sudo 1.9.13 with -h, which that sudo refuses: it
        # could vary neither user nor host name. Its toolchain no longer changes; a change
        # of the sources that breaks reproducibility shows on Debian 13 and later.
        echo "== reprotest: not on Debian $number, whose reprotest cannot vary user and host name"
        return
    fi
    if [[ "$release" != "$(reprotest_release)" ]]; then
        echo "== reprotest: on Debian $(reprotest_release) in this run, not again on $release"
        return
    fi
    local check="$out/reprotest"
    mkdir -p "$check/control/source-root"
    cp "$out"/*.deb "$check/control/source-root/"
    local sources=("$dsc" "$out"/*.orig.tar.* "$out"/*.debian.tar.*)
    # fileordering needs FUSE, which a user namespace does not offer.
    local variations="+all,-fileordering,user_group.available+=builder:builder,domain_host.use_sudo=1"
    echo "== reprotest: building $(basename "$dsc") again under other conditions ($variations)"
    # mmdebstrap 1.5 (Debian 13 and later) leaves out of a buildd root what reprotest
    # needs beside the essential packages: passwd, whose useradd makes its other user, and
    # mount, whose umount its clean-up calls.
    mmdebstrap --compiling "${root_options[@]}" --variant=buildd \
        --include=reprotest,diffoscope-minimal,faketime,sudo,locales-all,passwd,mount \
        --customize-hook="copy-in ${sources[*]} /srv" \
        --customize-hook="copy-in $check/control /srv" \
        --customize-hook="chroot \"\$1\" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin sh -ec '
            apt-get build-dep -y -q --no-install-recommends -P nocheck /srv/$(basename "$dsc") >/dev/null
            useradd --create-home builder
            mkdir /srv/result
            cd /srv
            status=0
            DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck reprotest --vary=$variations --min-cpus=1 \
                --control-build=/srv/control --store-dir=/srv/result/store \
                $(basename "$dsc") -- null >/srv/result/reprotest.log 2>&1 || status=\$?
            echo \$status >/srv/result/status'" \
        --customize-hook="sync-out /srv/result $check" \
        "$release" /dev/null "$mirror" >"$check/mmdebstrap.log" 2>&1 || true
    # The status reprotest left says how it went; without one, its root was not made.
    if [[ ! -f "$check/status" ]]; then
        tail -n 40 "$check/mmdebstrap.log"
        echo "Could not set up reprotest in a root of Debian $release; whole log: $check/mmdebstrap.log"
        environment_failed "$release" "$environment_failure"
    fi
    echo "sbuild's build:"
    (cd "$out" && sha256sum ./*.deb)
    echo "reprotest's build:"
    if [[ "$(cat "$check/status")" != 0 ]]; then
        tail -n 60 "$check/reprotest.log"
        if compgen -G "$check/store/*.diffoscope.out" >/dev/null; then
            echo "The two builds for Debian $release differ; diffoscope's findings: $check/store"
        else
            echo "reprotest failed for Debian $release; whole log: $check/reprotest.log"
        fi
        exit 1
    fi
    sed -n '/^[0-9a-f]\{64\} /p' "$check/store/SHA256SUMS"
}

# Each step of a leg says when it began, for a look at where a run's time goes.
timed() {
    local line
    while IFS= read -r line; do
        [[ "$line" != "== "* ]] || line+=" ($((SECONDS / 60)) min $((SECONDS % 60)) s in)"
        printf '%s\n' "$line"
    done
}

# Releases are built side by side: much of the time goes to downloads and installs.
passed=()
if ((${#legs[@]} == 1)); then
    status=0
    (build_release "${legs[0]}") 2>&1 | timed || status=$?
    failed="$(leg_status "${legs[0]}" "$status")"
    ((failed != 0)) || passed=("${legs[0]}")
else
    pids=()
    for leg in "${legs[@]}"; do
        (
            (
                build_release "$leg"
                echo "== $leg passed"
            ) 2>&1 | timed >"$(leg_folder "$leg").log"
        ) &
        pids+=($!)
    done
    failed=0
    for i in "${!legs[@]}"; do
        status=0
        wait "${pids[$i]}" || status=$?
        cat "$(leg_folder "${legs[$i]}").log"
        status="$(leg_status "${legs[$i]}" "$status")"
        if ((status == 0)); then
            passed+=("${legs[$i]}")
        elif ((status == release_broken && failed != 1)); then
            failed=$release_broken
        else
            failed=1
        fi
    done
fi
((failed == 0 || failed == release_broken)) || exit "$failed"

$roots_only && exit "$failed"
for leg in "${passed[@]}"; do
    ls "$(leg_folder "$leg")"/*.deb | grep -v -- '-dbgsym_' >&3
done
exit "$failed"
