#!/usr/bin/env bash
# Soaks each window in SWEEPS sweeps (1000 by default) of the "mixed" lab (20 devices, web
# servers, refusing and a few silent hosts: about half a second a sweep), each started with
# Enter in the entry and its list read after it, in a private network namespace of its own:
# the Linux window offscreen, the Windows one under Wine. Every 50 sweeps each records its
# memory, descriptors or handles, threads and, on Windows, GDI and USER objects. Prints the
# slope of each after the first 100 sweeps, per 1,000 sweeps, against its bound, and draws
# the curves into docs/soak.png. Nothing leaves the namespaces.
# Usage: bench/soak.sh [SWEEPS]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
sweeps="${1:-1000}"
bash scripts/setup.sh bench nftables gnuplot-nox >&2
[[ -e build/windows/wineprefix/system.reg ]] || bash scripts/windows.sh >/dev/null
cmake -S . -B build/windows -DQUENDRA_BUILD_BENCH=ON >/dev/null
cmake --build build/windows --target windows_bench -j "$(nproc)" >/dev/null
bench="$PWD/build/bench/bench/sweep_bench"
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
if ((EUID == 0)); then isolate=(unshare -n); else isolate=(unshare -rn); fi
results="$PWD/build/soak"
mkdir -p "$results"

# Runs the rest of its arguments as a command beside the lab, in a namespace of its own,
# with a display of its own, number $1; the Wine server it starts ends with it.
beside_lab() {
    "${isolate[@]}" bash -s "$bench" "$@" <<'INSIDE'
set -euo pipefail
bench="$1" display="$2"
shift 2
ip link set lo up
nft -f - <<<"$("$bench" rules mixed)"
coproc LAB { exec "$bench" lab mixed; }
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill "$LAB_PID" "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=":$display"
read -r ready <&"${LAB[0]}"
"$@" 2>/dev/null
INSIDE
}
devices="$("$bench" known mixed)"
echo "soaking the Linux window ($sweeps sweeps)..." >&2
beside_lab 95 env QT_QPA_PLATFORM=offscreen LANGUAGE=en LC_ALL=C.UTF-8 \
    build/bench/bench/window_soak "$sweeps" "$devices" >"$results/linux.tsv"
echo "soaking the Windows window under Wine ($sweeps sweeps)..." >&2
beside_lab 95 wine build/windows/bench/windows_bench.exe soak "$sweeps" "$devices" |
    tr -d '\r' >"$results/windows.tsv"

# Least squares over the samples after the first 100 sweeps, per 1,000 sweeps.
slope() {
    awk -v column="$2" '$1 ~ /^[0-9]+$/ && $1 >= 100 {
            n++; x = $1 / 1000; y = $column; sx += x; sy += y; sxx += x * x; sxy += x * y }
        END { if (n < 2 || n * sxx == sx * sx) print "-"; else printf "%.2f", (n * sxy - sx * sy) / (n * sxx - sx * sx) }' "$1"
}
verdict() {
    awk -v s="$1" -v bound="$2" 'BEGIN { print (s != "-" && s < bound ? "pass" : "FAIL") }'
}
# Wine counts no handles, GDI or USER objects: it answers 0 for each.
counted() {
    awk -v c="$2" '$1 ~ /^[0-9]+$/ && $c != 0 { found = 1 } END { exit !found }' "$1"
}
echo "| window | measure | at the start | after $sweeps sweeps | slope per 1,000 sweeps | bound | verdict |"
echo "|---|---|---|---|---|---|---|"
row() {
    local file="$1" window="$2" measure="$3" column="$4" bound="$5" s
    if ! counted "$file" "$column"; then
        echo "| $window | $measure | 0 | 0 | - | - | not counted under Wine |"
        return
    fi
    s="$(slope "$file" "$column")"
    first="$(awk -v c="$column" '$1 == 0 { print $c }' "$file")"
    last="$(awk -v c="$column" '$1 ~ /^[0-9]+$/ { v = $c } END { print v }' "$file")"
    echo "| $window | $measure | $first | $last | $s | < $bound | $(verdict "$s" "$bound") |"
}
row "$results/linux.tsv" Linux "resident memory (KiB)" 2 512
row "$results/linux.tsv" Linux "file descriptors" 3 1
row "$results/linux.tsv" Linux threads 4 1
row "$results/windows.tsv" Windows "working set (KiB)" 2 512
row "$results/windows.tsv" Windows handles 3 1
row "$results/windows.tsv" Windows threads 4 1
row "$results/windows.tsv" Windows "GDI objects" 5 1
row "$results/windows.tsv" Windows "USER objects" 6 1
for window in linux windows; do
    echo "$window: $(sed -n 's/^broken\t//p' "$results/$window.tsv") of $sweeps sweeps not whole"
done

gnuplot <<PLOT
set terminal pngcairo size 900,560 font ",10"
set output "docs/soak.png"
set multiplot layout 2,1 title "$sweeps sweeps of 20 devices, each started with Enter (bench/soak.sh)"
set key outside right
set xlabel "sweeps"
set ylabel "MiB"
set yrange [0:*]
plot "$results/linux.tsv" using 1:(\$2/1024) with linespoints title "Linux: resident", \
     "$results/windows.tsv" using 1:(\$2/1024) with linespoints title "Windows (Wine): working set"
set ylabel "count"
set offsets 0, 0, 2, 0
plot "$results/linux.tsv" using 1:3 with linespoints title "Linux: descriptors", \
     "$results/linux.tsv" using 1:4 with linespoints title "Linux: threads", \
     "$results/windows.tsv" using 1:3 with linespoints title "Windows: handles (Wine: 0)", \
     "$results/windows.tsv" using 1:4 with linespoints title "Windows: threads", \
     "$results/windows.tsv" using 1:5 with linespoints title "Windows: GDI objects (Wine: 0)", \
     "$results/windows.tsv" using 1:6 with linespoints title "Windows: USER objects (Wine: 0)"
unset multiplot
PLOT
echo "curves: docs/soak.png" >&2
