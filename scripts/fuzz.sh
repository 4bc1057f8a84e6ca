#!/usr/bin/env bash
# Fuzzes, each for the given number of seconds (default 60), the probe's reply reader,
# starting from the seed corpus in discovery/tests/reply_corpus, the reader of the
# kernel's neighbour and route messages, and the reader of answers to a name's query, from
# the answers in discovery/tests/dns_answer_corpus. On a failure it prints the reproducer; replay it
# with build/fuzz/discovery/tests/TARGET FILE.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-60}"
# The release's own clang and its libFuzzer runtime (clang 14 on Debian 12, 19 on 13).
bash scripts/setup.sh fuzz clang libclang-rt-dev

# Runs fuzz target $1 for $seconds, with the seed corpus $2 if there is one.
fuzz() {
    local target="$1" seeds=("${@:2}")
    echo "== fuzzing $target for $seconds s"
    local work="build/fuzz/run/$target"
    rm -rf "$work" && mkdir -p "$work/corpus"
    local status=0
    "build/fuzz/discovery/tests/$target" -max_total_time="$seconds" -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "${seeds[@]}" \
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
}
fuzz reply_reader_fuzz discovery/tests/reply_corpus
fuzz neighbour_dump_fuzz
fuzz dns_answer_fuzz discovery/tests/dns_answer_corpus
