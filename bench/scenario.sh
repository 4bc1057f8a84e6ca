#!/usr/bin/env bash
# Runs one scenario inside the private network namespace that bench/run made for it, and
# prints one row: our figures, then nmap's times in ms (-1 when cut at 60 s).
set -euo pipefail
bench="$1"
scenario="$2"

source "$(dirname "${BASH_SOURCE[0]}")/lab_up.sh"

ours="$("$bench" sweep "$scenario")"

now_ms() { date +%s%3N; }
timed_nmap() {
    local start status
    start=$(now_ms)
    status=0
    timeout 60 nmap -n -Pn -sT -p80 --open "$@" 127.0.0.1-254 >/dev/null 2>&1 || status=$?
    if ((status == 124)); then echo -1; else echo $(($(now_ms) - start)); fi
}
connect_scan=$(timed_nmap)
title_scan=$(timed_nmap --script http-title)

printf '%s\t%s\t%s\t%s\n' "$scenario" "$ours" "$connect_scan" "$title_scan"
