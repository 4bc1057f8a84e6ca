#!/usr/bin/env bash
# Runs a command with Wine ready for the tests, in the caller's private network namespace:
# loopback up, a virtual display of its own, and WINEPREFIX made if need be and set to say
# it is Windows 10 (Wine 8 says Windows 7 unless told, and the installer refuses Windows
# before 10). The display and the Wine server end with the command, whose status it exits
# with.
# Usage: unshare -n wine_session.sh COMMAND...
set -euo pipefail
ip link set lo up
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
xvfb=$!
# wineserver starts in this namespace too, since it makes the program's sockets.
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb"' EXIT
export DISPLAY="$display"
[[ -e "$WINEPREFIX/system.reg" ]] || wineboot --init </dev/null >/dev/null 2>&1
wine winecfg /v win10 </dev/null >/dev/null 2>&1
"$@"
