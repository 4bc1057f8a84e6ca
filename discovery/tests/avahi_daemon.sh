#!/usr/bin/env bash
# Debian's avahi-daemon as the mDNS responder of hosts on loopback, for tests in a private
# network namespace: it publishes each NAME (ending in .local) for its ADDRESS, answers on
# loopback alone, and publishes nothing of this machine's own. It runs in a mount namespace
# of its own, where its hosts file and its runtime folder, whose paths are built in, are
# the test's; a daemon this machine may run is not touched.
# Usage: avahi_daemon.sh up STATE_DIR ADDRESS=NAME...   (STATE_DIR, empty; returns once
#                                                          every name is published)
#        avahi_daemon.sh down STATE_DIR
set -euo pipefail
command="$1" state="$2"
if [[ "$command" == down ]]; then
    if [[ -e "$state/avahi-daemon.pid" ]]; then
        pid="$(cat "$state/avahi-daemon.pid")"
        kill "$pid" 2>/dev/null || true
        # Gone once it has said goodbye for its names, so that the next daemon starts clean.
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    fi
    exit 0
fi

daemon=/usr/sbin/avahi-daemon
if [[ ! -x "$daemon" ]]; then
    echo "avahi-daemon is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi
if ! grep -Eq '^ +0 +0 ' /proc/self/uid_map; then
    echo "avahi-daemon needs root, not a user namespace's: it gives its runtime folder to its own user" >&2
    exit 1
fi
if [[ -n "$(ip route show default)" ]]; then
    echo "refusing to start avahi-daemon: this network namespace has a default route" >&2
    exit 1
fi
cat >"$state/avahi-daemon.conf" <<'CONF'
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=no
[publish]
publish-addresses=no
publish-hinfo=no
publish-workstation=no
publish-domain=no
CONF
: >"$state/hosts"
for pair in "${@:3}"; do
    echo "${pair%%=*} ${pair#*=}" >>"$state/hosts"
done
mkdir "$state/run"
# unshare makes the new namespace's mounts private: none of these reaches the machine's.
unshare -m sh -c 'mount --bind "$1/hosts" /etc/avahi/hosts &&
    mount --bind "$1/run" /run && mkdir /run/avahi-daemon &&
    exec "$2" -f "$1/avahi-daemon.conf" --no-drop-root --no-chroot --no-rlimits' \
    sh "$state" "$daemon" </dev/null >"$state/avahi-daemon.log" 2>&1 &
echo $! >"$state/avahi-daemon.pid"

# Each name is published once avahi has probed for it (about 1 s).
names=$(($# - 2))
for _ in $(seq 200); do
    if (($(grep -c 'successfully established' "$state/avahi-daemon.log") == names)); then
        exit 0
    fi
    if ! kill -0 "$(cat "$state/avahi-daemon.pid")" 2>/dev/null; then
        echo "avahi-daemon ended: $(tail -n 3 "$state/avahi-daemon.log")" >&2
        exit 1
    fi
    sleep 0.05
done
echo "avahi-daemon did not publish its names within 10 s: $(tail -n 3 "$state/avahi-daemon.log")" >&2
exit 1
