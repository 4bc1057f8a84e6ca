#!/usr/bin/env bash
# Builds the Windows program with MinGW-w64, and its installer and portable .zip with wixl
# (build/windows/windows/quendra-finder.exe, build/windows/quendra-finder-VERSION-x64.msi
# and .zip), and runs its tests under Wine: the engine's, the window's and the
# installer's. Installs what is missing, makes a Wine prefix of its own in build/windows,
# and runs ctest in a private network namespace with only loopback, where the sweeps'
# hosts listen, and a virtual display. Then builds the three again, apart, in
# build/windows-again, and fails unless each is the same to the byte; with --no-rebuild it
# does not, as in CI, where a test release builds them apart and its test compares them.
# `scripts/windows.sh run` starts the program in such a namespace instead, on the
# caller's DISPLAY, for a look at it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/windows-packages.sh
bash scripts/install-missing.sh "${windows_build_packages[@]}" "${windows_test_packages[@]}"
cmake --preset windows -S . >/dev/null
cmake --build --preset windows -j "$(nproc)"

export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
# Wine's .NET and browser engines are downloaded on first use; nothing here needs them.
export WINEDLLOVERRIDES="mscoree=;mshtml="
# A mount namespace too, for the network's own resolv.conf (windows/tests/wine_session.sh).
if ((EUID == 0)); then isolate=(unshare -nm); else isolate=(unshare -rnm); fi
if [[ "${1:-}" == run ]]; then
    "${isolate[@]}" sh -c 'ip link set lo up && exec wine build/windows/windows/quendra-finder.exe'
    exit
fi
"${isolate[@]}" bash windows/tests/wine_session.sh --own-resolv-conf bash -s <<'INSIDE'
set -euo pipefail
status=0
# ctest tells only whether each test program passed; name the tests that skipped, and why.
run_tests() {
    ctest --preset windows "$@" || status=$?
    awk -f scripts/skipped-tests.awk build/windows/Testing/Temporary/LastTest.log
}
run_tests -LE 'ethernet_lab|name_servers'
# Then the tests of hardware addresses, with an Ethernet segment beside this namespace.
lab="$(mktemp -d)"
if bash discovery/tests/ethernet_lab.sh up "$lab"; then
    run_tests -L ethernet_lab
else
    status=1
fi
bash discovery/tests/ethernet_lab.sh down "$lab"
rm -rf "$lab"
# Then the names' test, with real servers on this network's loopback: Debian's
# avahi-daemon as the devices' mDNS responder, and dnsmasq as the DNS server that
# resolv.conf names (windows/tests/window_test.cpp says what each knows).
servers="$(mktemp -d)"
if reason="$(bash discovery/tests/avahi_daemon.sh up "$servers" \
    127.0.0.5=kitchen-sensor.local 127.0.0.9=printer.local 2>&1)"; then
    dnsmasq --conf-file=/dev/null --no-resolv --no-hosts --bind-interfaces \
        --listen-address=127.0.0.1 --port=53 --user=root --pid-file="$servers/dnsmasq.pid" \
        --ptr-record=5.0.0.127.in-addr.arpa,kitchen.lan \
        --ptr-record=6.0.0.127.in-addr.arpa,hall-sensor.lan
    run_tests -L name_servers
    kill "$(cat "$servers/dnsmasq.pid")"
else
    echo "skipped: the names' test with real servers: $reason"
fi
bash discovery/tests/avahi_daemon.sh down "$servers"
rm -rf "$servers"
exit "$status"
INSIDE

[[ "${1:-}" != --no-rebuild ]] || exit 0
echo "== the .exe, the .msi and the .zip, built again apart, must be the same to the byte"
again=build/windows-again
rm -rf "$again"
cmake --preset windows -B "$again" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$again" --target packages -j "$(nproc)" >/dev/null
version="$(bash release/version.sh)"
for file in windows/quendra-finder.exe "quendra-finder-$version-x64.msi" "quendra-finder-$version-x64.zip"; do
    if ! cmp "build/windows/$file" "$again/$file"; then
        echo "build/windows/$file and $again/$file differ"
        exit 1
    fi
    (cd build/windows && sha256sum "$file")
done
