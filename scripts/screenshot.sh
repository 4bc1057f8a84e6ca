#!/usr/bin/env bash
# Makes docs/screenshot.png: the window after a sweep of 192.168.1 that finds four devices,
# each with its hardware address and its name;
# `scripts/screenshot.sh LANGUAGE` (such as de) makes docs/screenshot-LANGUAGE.png, the same
# in that language. `scripts/screenshot.sh networks` makes docs/network-list.png: the list
# of networks open, on a computer with a VPN, a bridge of its own, Docker and a virtual
# machine network, named by a NetworkManager on a private bus. `scripts/screenshot.sh
# windows` makes docs/screenshot-windows.png: the Windows program after the same sweep,
# under Wine in a desktop window of its own, from scripts/windows.sh's build (with Wine's
# Marlett font, from fonts-wine).
# Everything happens in a private network namespace, and the devices on an Ethernet segment
# beside it in another, so no packet reaches a real network. Needs the release build
# (scripts/run.sh builds it), python3, Xvfb, xdotool and ImageMagick; for the sweep also
# dnsmasq, for the list of networks dbus-daemon and python3-dbusmock.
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
# The devices on an Ethernet segment of their own, beside this namespace (192.168.1.10):
# each on an interface of its own in a peer namespace, with its hardware address and its
# page, and named by the segment's router, 192.168.1.1, which this namespace's resolv.conf
# names as its DNS server.
devices=(
    "1   Home Router   02:00:00:00:00:01 router.lan"
    "23  Quendra Basic 3c:71:bf:12:34:56 kitchen-sensor.lan"
    "42  Trevix Sensor 3c:71:bf:5e:7a:01 greenhouse.lan"
    "57  Quendra Basic 3c:71:bf:ab:cd:ef hall-sensor.lan"
    "108 Trevix Sensor 3c:71:bf:5e:7a:02 garage.lan"
)
pids=()
resolv_conf="$(mktemp)"
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -f "$resolv_conf"' EXIT
unshare -n sleep infinity </dev/null >/dev/null 2>&1 &
peer=$!
pids+=("$peer")
until [[ "$(readlink "/proc/$peer/ns/net")" != "$(readlink /proc/self/ns/net)" ]]; do sleep 0.01; done
in_peer() { nsenter -t "$peer" -n "$@"; }
ip link add lan0 type veth peer name lan1 netns "$peer"
ip addr add 192.168.1.10/24 dev lan0
ip link set lan0 up
# Each device answers ARP for its own address only, with its own hardware address.
in_peer sh -c 'echo 1 >/proc/sys/net/ipv4/conf/all/arp_ignore; echo 2 >/proc/sys/net/ipv4/conf/all/arp_announce'
in_peer ip link set lo up
in_peer ip link set lan1 up
records=()
for device in "${devices[@]}"; do
    read -r host model_first model_second hardware name <<<"$device"
    address="192.168.1.$host"
    in_peer ip link add "dev$host" link lan1 address "$hardware" type macvlan mode bridge
    in_peer ip addr add "$address/24" dev "dev$host"
    in_peer ip link set "dev$host" up
    records+=("--ptr-record=$host.1.168.192.in-addr.arpa,$name")
    # nsenter runs each server itself, so that the trap ends it by its process id.
    nsenter -t "$peer" -n python3 - "$address" "$model_first $model_second" <<'SERVE' &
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
nsenter -t "$peer" -n dnsmasq --conf-file=/dev/null --no-resolv --no-hosts --bind-interfaces --keep-in-foreground \
    --listen-address=192.168.1.1 --port=53 --user=root "${records[@]}" &
pids+=($!)
echo "nameserver 192.168.1.1" >"$resolv_conf"
mount --bind "$resolv_conf" /etc/resolv.conf
sleep 1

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
