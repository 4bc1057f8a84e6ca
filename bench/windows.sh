#!/usr/bin/env bash
# The Windows program's figures under Wine: each sweep scenario of bench/run, served by the
# Linux lab on loopback in a private network namespace of its own and swept by the Windows
# engine; then the window's start and its memory. Nothing leaves the namespaces.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/windows.sh >/dev/null # the Windows build, its tests and a Wine prefix
bash scripts/setup.sh bench nftables >&2
cmake -S . -B build/windows -DQUENDRA_BUILD_BENCH=ON >/dev/null
cmake --build build/windows --target windows_bench windows_bench_without_lookups -j "$(nproc)" >/dev/null
bench="$PWD/build/bench/bench/sweep_bench"
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
windows_bench=build/windows/bench/windows_bench.exe
if ((EUID == 0)); then isolate=(unshare -n); else isolate=(unshare -rn); fi

echo "| scenario (under Wine) | ideal | ours | ours / ideal | CPU | peak working set over idle | threads | devices found |"
echo "|---|---|---|---|---|---|---|---|"
for scenario in $("$bench" scenarios); do
    echo "running $scenario..." >&2
    "${isolate[@]}" bash -s "$bench" "$scenario" "$windows_bench" <<'INSIDE'
set -euo pipefail
bench="$1" scenario="$2" windows_bench="$3"
ip link set lo up
rules="$("$bench" rules "$scenario")"
[[ -z "$rules" ]] || nft -f - <<<"$rules"
coproc LAB { exec "$bench" lab "$scenario"; }
trap 'kill "$LAB_PID" 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT
read -r ready <&"${LAB[0]}"
wineserver -p5 # up before the clock starts
read -r wall cpu rss threads devices < <(wine "$windows_bench" sweep | tr -d '\r')
ideal="$("$bench" ideal "$scenario")"
awk -v s="$scenario" -v i="$ideal" -v w="$wall" -v c="$cpu" -v r="$rss" -v t="$threads" \
    -v d="$devices" 'BEGIN {
    printf "| %s | %s | %.3f s | %s | %.0f ms | %.1f MiB | %d | %d |\n", s,
        (i > 0 ? sprintf("%.1f s", i / 1000) : "~0"), w / 1000, (i > 0 ? sprintf("%.3f", w / i) : "-"),
        c, r / 1024, t, d }'
INSIDE
done

echo "running the window's start..." >&2
echo
echo "| the window's start under Wine (median of 5) | process start to first paint | main() to first paint | working set |"
echo "|---|---|---|---|"
"${isolate[@]}" bash -s "$windows_bench" <<'INSIDE'
set -euo pipefail
ip link set lo up
Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
trap 'wineserver -k 2>/dev/null || true; kill $!' EXIT
export DISPLAY=:97
sleep 1
wineserver -p5
for run in 1 2 3 4 5; do wine "$1" start | tr -d '\r'; done |
    sort -n -k1,1 | sed -n 3p |
    awk '{ printf "| 500 by 450, at 100 %% | %.0f ms | %.0f ms | %.1f MiB |\n", $1, $2, $3 / 1024 }'
INSIDE

echo "running the window with 254 devices..." >&2
echo
echo "| 254 devices answering at once, under Wine (median of 5) | the engine alone | the window, Enter to \"Scan complete.\" painted | window / engine | the window without looking up hardware addresses | one reading of the neighbour table |"
echo "|---|---|---|---|---|---|"
"${isolate[@]}" bash -s "$bench" "$windows_bench" <<'INSIDE'
set -euo pipefail
bench="$1" windows_bench="$2" without_lookups="${2%.exe}_without_lookups.exe"
ip link set lo up
coproc LAB { exec "$bench" lab answering; }
Xvfb :96 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$LAB_PID" "$xvfb" 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT
export DISPLAY=:96
read -r ready <&"${LAB[0]}"
sleep 1
wineserver -p5
median() { sort -n | sed -n 3p; }
engine="$(for run in 1 2 3 4 5; do wine "$windows_bench" sweep | tr -d '\r' | cut -f1; done | median)"
window="$(for run in 1 2 3 4 5; do wine "$windows_bench" window | tr -d '\r' | cut -f1; done | median)"
without="$(for run in 1 2 3 4 5; do wine "$without_lookups" window | tr -d '\r' | cut -f1; done | median)"
reading="$(for run in 1 2 3 4 5; do wine "$windows_bench" lookups | tr -d '\r'; done | median)"
awk -v e="$engine" -v w="$window" -v o="$without" -v r="$reading" 'BEGIN {
    printf "| 254 device lines | %.3f s | %.3f s | %.2f | %.3f s | %.1f ms |\n", e / 1000, w / 1000, w / e, o / 1000, r / 1000 }'
INSIDE
