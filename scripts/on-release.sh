#!/usr/bin/env bash
# Runs a command of this project on a bare machine of another Debian release, as a new user
# of that release would: in a minimal root of it, made with mmdebstrap from this machine's
# mirror and with its apt settings, and entered as its own root directory (so that user
# namespaces can be made in it, as on a machine), with a clone of this checkout's HEAD as
# the working directory. The root goes when the command succeeds, and is kept, for a look at
# its logs, when it fails. As root.
# Usage: scripts/on-release.sh RELEASE COMMAND [ARGUMENT...]
#   e.g. scripts/on-release.sh trixie scripts/package.sh --roots-only trixie trixie:arm64
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if (($# < 2)); then
    echo "Usage: scripts/on-release.sh RELEASE COMMAND [ARGUMENT...]"
    exit 2
fi
if ((EUID != 0)); then
    echo "scripts/on-release.sh makes a root and enters it: run it as root."
    exit 1
fi
release="$1"
shift
bash scripts/install-missing.sh mmdebstrap git ca-certificates
mirror="$(bash scripts/debian-mirror.sh)"

root="$(mktemp -d /var/tmp/on-release.XXXXXX)"
# Made by mktemp too: a name others could guess, in a folder all may write to, could be
# theirs already.
log="$(mktemp /var/tmp/on-release.XXXXXX.log)"
# Interrupted, the machine goes; it is kept only when its command fails.
trap 'rm -rf "$root" "$log"; exit 130' INT TERM HUP
echo "== a bare Debian $release machine in $root"
# The machine's apt settings (a proxy, how old an archive it takes) are this one's.
if ! mmdebstrap --variant=minbase --include=git,ca-certificates \
    --setup-hook='sync-in /etc/apt/apt.conf.d /etc/apt/apt.conf.d' \
    "$release" "$root" "$mirror" >"$log" 2>&1; then
    tail -n 20 "$log"
    rm -rf "$root"
    echo "Could not make a root of Debian $release; whole log: $log"
    exit 1
fi
rm "$log"
cp /etc/resolv.conf "$root/etc/"
git clone -q . "$root/root/quendra-finder"

# A mount namespace of its own, whose root the machine's root becomes, as a container's.
unshare --mount --pid --fork --propagation private bash -euc '
    root="$1"
    shift
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    mount -t tmpfs tmpfs "$root/tmp"
    mkdir "$root/.host"
    cd "$root"
    pivot_root . .host
    exec chroot . sh -ec "umount -l /.host && rmdir /.host && cd /root/quendra-finder &&
        exec env -i HOME=/root TERM=dumb PATH=/usr/sbin:/usr/bin:/sbin:/bin \"\$@\"" sh "$@"
' on-release "$root" "$@" || {
    status=$?
    echo "The Debian $release machine is kept for a look at its logs: $root (remove it when done)."
    exit "$status"
}
rm -rf "$root"
