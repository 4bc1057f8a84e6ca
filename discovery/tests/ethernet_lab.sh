#!/usr/bin/env bash
# A small Ethernet segment for tests, made beside the caller's private network namespace
# (as root, or as root of its user namespace): a veth link to a peer namespace, held by a
# process of its own, where each device has an interface of its own (macvlan) with the
# hardware address given, and answers on port 80 as a Quendra Basic:
#   10.77.0.11   3C:71:BF:12:34:56
#   10.77.0.12   3C:71:BF:AB:CD:EF
# The peer is also the router, 10.77.0.254, to 10.78.0.5, a device behind it. This side is
# 10.77.0.1, and its neighbour table holds a fixed entry for 10.77.0.250, where no host is,
# for tests to see that they can read the table. A second link on this side, lab2, holds
# fixed entries of other hosts at 10.78.0.5 and 10.77.0.11, as a VPN or a virtual machine's
# network overlapping these would: neither device may show them. Nothing leaves the two
# namespaces.
# Usage: ethernet_lab.sh up STATE_DIR      (STATE_DIR, empty, keeps what down needs)
#        ethernet_lab.sh down STATE_DIR
set -euo pipefail
command="$1" state="$2"
if [[ "$command" == down ]]; then
    # The peer namespace, and both ends of the link with it, go with its last process.
    for pid_file in "$state"/*.pid; do
        [[ -e "$pid_file" ]] && kill "$(cat "$pid_file")" 2>/dev/null || true
    done
    ip link del lab2 2>/dev/null || true
    exit 0
fi

if [[ -n "$(ip route show default)" ]]; then
    echo "refusing to make the lab: this network namespace has a default route" >&2
    exit 1
fi
unshare -n sleep infinity </dev/null >/dev/null 2>&1 &
peer=$!
echo "$peer" >"$state/peer.pid"
in_peer() { nsenter -t "$peer" -n "$@"; }
until [[ "$(readlink "/proc/$peer/ns/net")" != "$(readlink /proc/self/ns/net)" ]]; do sleep 0.01; done

ip link add lab0 type veth peer name lab1 netns "$peer"
ip addr add 10.77.0.1/24 dev lab0
ip link set lab0 up
# Each device answers ARP for its own address only, from its own interface, with its own
# hardware address; otherwise this side learns the link's hardware address for all.
in_peer sh -c 'echo 1 >/proc/sys/net/ipv4/conf/all/arp_ignore; echo 2 >/proc/sys/net/ipv4/conf/all/arp_announce'
in_peer ip link set lo up
in_peer ip addr add 10.77.0.254/24 dev lab1
in_peer ip link set lab1 up
devices=(10.77.0.11=3c:71:bf:12:34:56 10.77.0.12=3c:71:bf:ab:cd:ef)
for i in "${!devices[@]}"; do
    address="${devices[$i]%=*}" hardware="${devices[$i]#*=}"
    in_peer ip link add "dev$i" link lab1 address "$hardware" type macvlan mode bridge
    in_peer ip addr add "$address/32" dev "dev$i"
    in_peer ip link set "dev$i" up
done
in_peer ip addr add 10.78.0.5/32 dev lo
ip route add 10.78.0.0/24 via 10.77.0.254
ip neigh add 10.77.0.250 lladdr 02:00:00:00:00:fa dev lab0 nud permanent
ip link add lab2 type veth peer name lab3
ip link set lab2 up
ip link set lab3 up
ip neigh add 10.78.0.5 lladdr 02:00:00:00:00:05 dev lab2 nud permanent
ip neigh add 10.77.0.11 lladdr 02:00:00:00:00:0b dev lab2 nud permanent

mkdir -p "$state/site"
echo "<title>Quendra Basic</title>" >"$state/site/index.html"
# A server for each device, and none for the router. nsenter runs each itself, so that down
# ends it by its process id.
for address in "${devices[@]%=*}" 10.78.0.5; do
    nsenter -t "$peer" -n python3 -m http.server 80 --bind "$address" --directory "$state/site" \
        </dev/null >/dev/null 2>&1 &
    echo $! >"$state/server-$address.pid"
done
for address in "${devices[@]%=*}" 10.78.0.5; do
    for attempt in $(seq 101); do
        if in_peer bash -c "exec 3<>/dev/tcp/$address/80" 2>/dev/null; then break; fi
        if ((attempt == 101)); then
            echo "the lab's web server on $address did not start" >&2
            exit 1
        fi
        sleep 0.05
    done
done
