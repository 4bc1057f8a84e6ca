#!/usr/bin/env bash
# Fuzzes the probe's reply reader for the given number of seconds (default 60), starting
# from the seed corpus in discovery/tests/reply_corpus. On a failure it prints the
# reproducer; replay it with build/fuzz/discovery/tests/reply_reader_fuzz FILE.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-60}"
echo "== fuzzing the reply reader for $seconds s"
# The release's own clang and its libFuzzer runtime (clang 14 on Debian 12, 19 on 13).
bash scripts/setup.sh fuzz clang libclang-rt-dev
work=build/fuzz/run
rm -rf "$work" && mkdir -p "$work/corpus"
status=0
build/fuzz/discovery/tests/reply_reader_fuzz -max_total_time="$seconds" -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" discovery/tests/reply_corpus \
    2>"$work/log" || status=$?
grep -E '^(#[0-9]+ *DONE|Done|stat::number_of_executed_units)' "$work/log" || true
if ((status != 0)); then
    tail -n 40 "$work/log"
    for reproducer in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
        [[ -e "$reproducer" ]] || continue
        echo "Reproducer $reproducer, base64:"
        base64 "$reproducer"
    done
    exit "$status"
fi
