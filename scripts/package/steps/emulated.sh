#!/usr/bin/env bash
# emulated: on the leg's architecture under emulation (qemu-user), as root, the test suite
# that sbuild's cross build built (where the leg's row has suite), where its network tests
# can have namespaces (and the tun device, bound in); then the package installed and its
# installed-program test. All in a fresh root of the release for this machine that holds
# the leg's architecture's libraries beside its own, so that no maintainer script runs
# emulated. The catalogues test checks the sources, not the program, with the translation
# tools, which the root goes without.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
check="$out/emulated"
mkdir -p "$check"
git -C "$checkout" show "$snapshot:debian/tests/installed" >"$check/installed-test"
hook="$checkout/scripts/package/hooks/emulated.sh"
files=("$hook" "$check/installed-test" "$out"/*_"$host_arch".deb)
# What the installed-program test needs, as debian/tests/control says; the suite needs its
# tools, the test library and the services the tests start besides.
name="$(changelog_name)"
include=""
for package in $(git -C "$checkout" show "$snapshot:debian/tests/control" |
    sed -n '/^Tests: installed$/,/^$/s/^Depends: //p' | tr , ' '); do
    [[ "$package" == "$name" ]] || include+="${include:+,}$package"
done
export with_suite=false package_name="$name" host_arch
if has_step suite; then
    echo "== the test suite and the installed program on $host_arch, under emulation (qemu-user)"
    include+=",cmake,file,dbus-daemon,dnsmasq-base,iproute2,python3-dbusmock,qt6-translations-l10n"
    include+=",libqt6test6:$host_arch"
    files+=("$out/built-tree.tar")
    with_suite=true
else
    echo "== the installed program on $host_arch, under emulation (qemu-user)"
fi
make_root --variant=apt --architectures="$arch,$host_arch" --include="$include" \
    --customize-hook="copy-in ${files[*]} /srv" \
    --customize-hook="$hook" \
    --customize-hook="sync-out /srv/result $check" \
    "$release" /dev/null "$mirror" >"$check/mmdebstrap.log" 2>&1 || true
rm -f "$out/built-tree.tar"
# What the hook left says how it went; with nothing, its root was not made.
if [[ ! -f "$check/suite-status" || ! -f "$check/installed-status" ]]; then
    tail -n 40 "$check/mmdebstrap.log"
    unbuildable "Could not set up a root of Debian $release for $host_arch; whole log: $check/mmdebstrap.log"
fi
if $with_suite; then
    echo "test programs: $(cat "$check/test-binary")"
    if [[ "$(cat "$check/suite-status")" != 0 ]]; then
        cat "$check/ctest.log"
        fail "The test suite failed on $host_arch for Debian $release; whole log: $check/ctest.log"
    fi
    sed -n '/^[0-9]*% tests passed/,/^Total Test time/p' "$check/ctest.log"
    echo "not run on $host_arch: catalogues, a check of the sources (not of the program) with" \
        "the translation tools, which this root leaves out"
    awk -f "$checkout/scripts/skipped-tests.awk" "$check/ctest.log"
fi
cat "$check/installed.log"
[[ "$(cat "$check/installed-status")" == 0 ]] ||
    fail "The installed program failed its test on $host_arch for Debian $release"
