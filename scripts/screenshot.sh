#!/usr/bin/env bash
# Makes docs/screenshot.png: the window after a sweep of 192.168.1 that finds four devices;
# `scripts/screenshot.sh LANGUAGE` (such as de) makes docs/screenshot-LANGUAGE.png, the same
# in that language.
# Everything happens in a private network namespace whose loopback carries the devices'
# addresses, so no packet reaches a real network. Needs the release build (scripts/run.sh
# builds it), python3, Xvfb, xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if [[ "${1:-}" != --inside ]]; then
    if ((EUID == 0)); then isolate=(unshare -n); else isolate=(unshare -rn); fi
    exec "${isolate[@]}" "$0" --inside "$@"
fi
language="${2:-}"
picture="docs/screenshot${language:+-$language}.png"

ip link set lo up
if [[ -n "$(ip route show default)" ]]; then
    echo "refusing to run: this namespace has a default route" >&2
    exit 1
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
LANGUAGE="$language" build/release/quendra-finder >/dev/null 2>&1 &
pids+=($!)
window="$(xdotool search --sync --name '^Quendra Finder$' | head -1)"
sleep 1
# The entry proposes 192.168.1 here (no default route); Enter starts the sweep.
xdotool windowfocus --sync "$window" key Return
sleep 4
import -window "$window" "$picture"
echo "wrote $picture"
