#!/usr/bin/env bash
# Runs a command with Wine ready for the tests, in the caller's private network namespace:
# loopback up, a virtual display of its own, and WINEPREFIX made if need be and set to say
# it is Windows 10 (Wine 8 says Windows 7 unless told, and the installer refuses Windows
# before 10). The display and the Wine server end with the command, whose status it exits
# with.
# With --own-resolv-conf, in a mount namespace of its own too, the network's DNS server is
# the tests' own, on loopback: Wine gives Windows programs the servers resolv.conf names.
# 127.0.0.1, since Wine binds a socket to loopback, not to one of its addresses, and so
# answers from 127.0.0.1; and before it ::1, where nothing answers, as an IPv6 server that
# never answers is listed first on many a network.
# Usage: unshare -n wine_session.sh COMMAND...
#        unshare -nm wine_session.sh --own-resolv-conf COMMAND...
set -euo pipefail
ip link set lo up
if [[ "${1:-}" == --own-resolv-conf ]]; then
    shift
    resolv_conf="$(mktemp)"
    printf 'nameserver ::1\nnameserver 127.0.0.1\n' >"$resolv_conf"
    mount --bind "$resolv_conf" /etc/resolv.conf
fi
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
xvfb=$!
# wineserver starts in this namespace too, since it makes the program's sockets.
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb"' EXIT
export DISPLAY="$display"
[[ -e "$WINEPREFIX/system.reg" ]] || wineboot --init </dev/null >/dev/null 2>&1
wine winecfg /v win10 </dev/null >/dev/null 2>&1
"$@"
