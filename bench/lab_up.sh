# Sourced inside the private network namespace bench/run made for a scenario, with $bench
# (bench/sweep_bench) and $scenario set: brings loopback up, drops SYNs to the scenario's
# silent hosts, and serves its hosts until the sourcing script ends.
ip link set lo up
rules="$("$bench" rules "$scenario")"
[[ -z "$rules" ]] || nft -f - <<<"$rules"

coproc LAB { exec "$bench" lab "$scenario"; }
lab_pid=$LAB_PID
trap 'kill "$lab_pid" 2>/dev/null || true' EXIT
read -r ready <&"${LAB[0]}"
[[ "$ready" == ready ]]
