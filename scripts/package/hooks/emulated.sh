#!/bin/sh
# steps/emulated.sh's customize hook for mmdebstrap, with the root as $1: binds the tun
# device in and runs itself, copied to /srv with the package, its installed-program test
# and, with_suite, the built tree, in the root, where it installs the package and runs the
# suite and that test. What they say and their statuses go to /srv/result.
set -eu
if [ "$1" != --in-root ]; then
    mkdir -p "$1/dev/net"
    touch "$1/dev/net/tun"
    mount --bind /dev/net/tun "$1/dev/net/tun"
    chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        sh /srv/emulated.sh --in-root "$package_name" "$host_arch" "$with_suite"
    umount "$1/dev/net/tun"
    exit
fi
name="$2" host_arch="$3" with_suite="$4"
mkdir /srv/result
apt-get install -y -q --no-install-recommends /srv/"${name}"_*_"$host_arch".deb >/srv/result/install.log
status=0
if [ "$with_suite" = true ]; then
    # The tree goes where it was built, where its test files name it.
    tar -x -f /srv/built-tree.tar -C / --no-same-owner
    build="$(dirname "$(ls -d /build/*/*/obj-*/CTestTestfile.cmake)")"
    file -b "$build/qt/tests/window_tests" | cut -d, -f1-2 >/srv/result/test-binary
    # One test at a time: two under emulation, on a processor shared with the other legs,
    # miss their program's timers now and then.
    (cd "$build" && ctest --verbose -j 1 -E '^catalogues$') >/srv/result/ctest.log 2>&1 || status=$?
fi
echo "$status" >/srv/result/suite-status
status=0
AUTOPKGTEST_TMP="$(mktemp -d)" sh /srv/installed-test >/srv/result/installed.log 2>&1 || status=$?
echo "$status" >/srv/result/installed-status
