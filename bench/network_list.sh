#!/usr/bin/env bash
# Times the window's start and the opening of its list of networks with each kind of
# system bus, inside the private network namespace that bench/run made: 16 networks on
# links of their own, and a bus whose NetworkManager names all of them, one without
# NetworkManager, one that never answers, and none. Prints one row per bus.
set -euo pipefail
bench="$1"
mock="$(dirname "${BASH_SOURCE[0]}")/../qt/tests/network_manager_mock.py"

ip link set lo up
networks="["
for n in $(seq 1 16); do
    ip link add "qfbench$n" type veth peer name "qfbench${n}p"
    ip addr add "10.4.$n.1/24" dev "qfbench$n"
    ip link set "qfbench$n" up
    networks+="{\"interface\": \"qfbench$n\", \"address\": \"10.4.$n.1\", \"name\": \"Network $n\"},"
done
networks="${networks%,}]"

run() {
    local label="$1" address="$2"
    printf '%s\t%s\n' "$label" "$(DBUS_SYSTEM_BUS_ADDRESS="$address" QT_QPA_PLATFORM=offscreen \
        "$bench" 2>/dev/null)"
}

# Starts the mock with `networks`, and leaves its address in $address.
start_mock() {
    coproc MOCK { exec "$mock" "$1"; }
    read -r address <&"${MOCK[0]}"
}
start_mock "$networks"
run "NetworkManager names all 16" "$address"
eval "exec ${MOCK[1]}>&-"
wait "$MOCK_PID"

start_mock null
run "a bus without NetworkManager" "$address"
eval "exec ${MOCK[1]}>&-"
wait "$MOCK_PID"

silent="$(mktemp -d)/system_bus_socket"
coproc SILENT {
    exec /usr/bin/python3 -c '
import socket, sys, time
listener = socket.socket(socket.AF_UNIX)
listener.bind(sys.argv[1])
listener.listen(64)
print(flush=True)
time.sleep(3600)' "$silent"
}
silent_pid=$SILENT_PID
read -r <&"${SILENT[0]}"
run "a bus that never answers" "unix:path=$silent"
kill "$silent_pid"

run "no system bus" "unix:path=/nonexistent/system_bus_socket"
