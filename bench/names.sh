#!/usr/bin/env bash
# Runs one scenario's sweeps with and without names (bench/names_bench.cpp) inside the
# private network namespace that bench/run made for it; prints a row for each.
set -euo pipefail
bench="$1"
names_bench="$2"
scenario="$3"

source "$(dirname "${BASH_SOURCE[0]}")/lab_up.sh"
for mode in off answering never; do
    "$names_bench" "$scenario" "$mode"
done
