#!/usr/bin/env bash
# Runs one scenario's sweeps with and without names (bench/names_bench.cpp) inside the
# private network namespace that bench/run made for it; prints a row for each.
set -euo pipefail
sweep_bench="$1"
names_bench="$2"
scenario="$3"

ip link set lo up
rules="$("$sweep_bench" rules "$scenario")"
[[ -z "$rules" ]] || nft -f - <<<"$rules"

coproc LAB { exec "$sweep_bench" lab "$scenario"; }
lab_pid=$LAB_PID
trap 'kill "$lab_pid" 2>/dev/null || true' EXIT
read -r ready <&"${LAB[0]}"
[[ "$ready" == ready ]]
for mode in off answering never; do
    "$names_bench" "$scenario" "$mode"
done
