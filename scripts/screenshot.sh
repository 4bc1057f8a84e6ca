#!/usr/bin/env bash
# Makes docs/screenshot.png: the window after a sweep of 192.168.1 that finds four devices;
# `scripts/screenshot.sh LANGUAGE` (such as de) makes docs/screenshot-LANGUAGE.png, the same
# in that language. `scripts/screenshot.sh networks` makes docs/network-list.png: the list
# of networks open, on a computer with a VPN, a bridge of its own, Docker and a virtual
# machine network, named by a NetworkManager on a private bus. `scripts/screenshot.sh
# windows` makes docs/screenshot-windows.png: the Windows program after the same sweep,
# under Wine in a desktop window of its own, from scripts/windows.sh's build (with Wine's
# Marlett font, from fonts-wine).
# Everything happens in a private network namespace whose loopback carries the devices'
# addresses, so no packet reaches a real network. Needs the release build (scripts/run.sh
# builds it), python3, Xvfb, xdotool and ImageMagick; for the list of networks also
# dbus-daemon and python3-dbusmock.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if [[ "${1:-}" != --inside ]]; then
    # A mount namespace too, for a /sys that shows this namespace's links.
    if ((EUID == 0)); then isolate=(unshare -nm); else isolate=(unshare -rnm); fi
    exec "${isolate[@]}" "$0" --inside "$@"
fi
language="${2:-}"
picture="docs/screenshot${language:+-$language}.png"
program=(build/release/quendra-finder)
if [[ "$language" == windows ]]; then
    language=
    export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
    # Wine draws the window's frame itself, as Windows would, on a desktop of its own.
    program=(wine explorer /desktop=Quendra,560x520 build/windows/windows/quendra-finder.exe)
    # Its caption buttons are glyphs of Marlett, which Debian's Wine finds only among the
    # prefix's own fonts.
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
fi

ip link set lo up
if [[ -n "$(ip route show default)" ]]; then
    echo "refusing to run: this namespace has a default route" >&2
    exit 1
fi

if [[ "$language" == networks ]]; then
    picture=docs/network-list.png
    mount -t sysfs sysfs /sys
    ip tuntap add dev tun0 mode tun
    ip addr add 10.8.0.6/24 dev tun0
    ip link set tun0 up
    ip route add default dev tun0
    for bridge in br0:192.168.1.23 docker0:172.17.0.1 virbr0:192.168.122.1; do
        ip link add "${bridge%:*}" type bridge
        ip addr add "${bridge#*:}/24" dev "${bridge%:*}"
        ip link set "${bridge%:*}" up
    done
    # A VPN over the office bridge; Docker's bridge is set up outside NetworkManager, the
    # virtual machines' bridge it leaves alone.
    coproc MOCK { exec qt/tests/network_manager_mock.py '[
        {"interface": "br0", "address": "192.168.1.23", "name": "Office LAN"},
        {"interface": "tun0", "address": "10.8.0.6", "name": "tun0"},
        {"vpn": "work-vpn", "over": "br0", "address": "10.8.0.6"},
        {"interface": "docker0", "address": "172.17.0.1", "name": "docker0"},
        {"interface": "virbr0"}]'; }
    read -r bus <&"${MOCK[0]}"
    Xvfb :97 -screen 0 640x520x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" "$MOCK_PID" 2>/dev/null || true' EXIT
    export DISPLAY=:97
    sleep 1
    DBUS_SYSTEM_BUS_ADDRESS="$bus" build/release/quendra-finder >/dev/null 2>&1 &
    program=$!
    trap 'kill "$program" "$xvfb" "$MOCK_PID" 2>/dev/null || true' EXIT
    window="$(xdotool search --sync --name '^Quendra Finder$' | head -1)"
    sleep 1
    xdotool windowfocus --sync "$window" key Down
    sleep 2
    import -window root -crop 500x450+0+0 +repage "$picture"
    echo "wrote $picture"
    exit 0
fi
declare -A devices=([1]="Home Router" [23]="Quendra Basic" [42]="Trevix Sensor"
    [57]="Quendra Basic" [108]="Trevix Sensor")
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
for host in "${!devices[@]}"; do
    address="192.168.1.$host"
    ip addr add "$address/32" dev lo
    python3 - "$address" "${devices[$host]}" <<'SERVE' &
import http.server, sys
address, title = sys.argv[1], sys.argv[2]
page = f"<html><head><title>{title}</title></head><body>{title}</body></html>\n".encode()
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.end_headers()
        self.wfile.write(page)
    def log_message(self, *args):
        pass
http.server.HTTPServer((address, 80), Page).serve_forever()
SERVE
    pids+=($!)
done

Xvfb :97 -screen 0 640x520x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=:97
sleep 1
LANGUAGE="$language" "${program[@]}" >/dev/null 2>&1 &
pids+=($!)
window="$(xdotool search --sync --name '^Quendra Finder$' | head -1)"
sleep 1
# The entry proposes 192.168.1 here (no default route); Enter starts the sweep.
xdotool windowfocus --sync "$window" key Return
sleep 4
if [[ "${program[0]}" == wine ]]; then
    import -window root -crop 508x478+0+0 +repage "$picture"
    wineserver -k
else
    import -window "$window" "$picture"
fi
echo "wrote $picture"
