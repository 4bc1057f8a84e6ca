#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's system would see it: lintian, the
# desktop file and AppStream validators, then an install into a fresh minimal Debian 12
# root, a start of the program there under Xvfb, and its removal with apt-get purge.
# The minimal root is made once and kept in build/debian-root. The install test needs
# root (debootstrap, chroot); without it, it is skipped with the reason printed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
deb="$(scripts/package.sh)"
echo "== checking $deb"
bash scripts/setup.sh package lintian desktop-file-utils appstream debootstrap >/dev/null

lintian --allow-root --fail-on error,warning -EIL +pedantic "$deb"
echo "lintian: no error or warning"

contents="$(mktemp -d)"
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml

if ((EUID != 0)); then
    echo "install test skipped: it needs root for debootstrap and chroot"
    exit 0
fi
start=$SECONDS
cache="$PWD/build/debian-root"
mirror=http://deb.debian.org/debian
mkdir -p "$cache/archives"
if [[ ! -f "$cache/minbase.tar" ]]; then
    echo "making a minimal Debian 12 root (once)..."
    rm -rf "$cache/make"
    debootstrap --variant=minbase bookworm "$cache/make" "$mirror" >"$cache/debootstrap.log"
    tar -C "$cache/make" -cf "$cache/minbase.tar.part" . && mv "$cache/minbase.tar.part" "$cache/minbase.tar"
    rm -rf "$cache/make"
fi
root="$cache/root"
rm -rf "$root" && mkdir -p "$root"
tar -C "$root" -xf "$cache/minbase.tar"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
package="/tmp/$(basename "$deb")"

# A mount namespace of its own, so /proc and the package cache are unmounted however this
# ends; the program itself runs without any network.
unshare --mount --fork bash -euo pipefail -s "$root" "$cache/archives" "$package" <<'INSIDE'
root="$1" archives="$2" package="$3"
mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mount --bind "$archives" "$root/var/cache/apt/archives"
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }
in_root apt-get update -q >/dev/null
echo "installing the package into a fresh minimal root..."
in_root apt-get install -y -q --no-install-recommends "$package" >/dev/null
if in_root quendra-finder >"$root/tmp/no-display.log" 2>&1 ||
    ! grep -q "no graphical display" "$root/tmp/no-display.log"; then
    echo "without a display, quendra-finder did not fail with its message:"
    cat "$root/tmp/no-display.log"
    exit 1
fi
in_root apt-get install -y -q --no-install-recommends xvfb xauth >/dev/null
# Started as the menu entry starts it.
command="$(sed -n 's/^Exec=//p' "$root/usr/share/applications/example.quendra.finder.desktop")"
status=0
in_root unshare -n xvfb-run -a timeout 5 $command >"$root/tmp/run.log" 2>&1 || status=$?
if ((status != 124)); then
    echo "'$command' did not keep running under Xvfb (exit status $status):"
    cat "$root/tmp/run.log"
    exit 1
fi
echo "'$command', the menu entry's command, started and kept running for 5 s"
in_root apt-get purge -y -q quendra-finder >/dev/null
for path in /usr/bin/quendra-finder /usr/share/doc/quendra-finder \
    /usr/share/applications/example.quendra.finder.desktop; do
    if [[ -e "$root$path" ]]; then
        echo "apt-get purge left $path behind"
        exit 1
    fi
done
echo "apt-get purge removed it"
INSIDE
rm -rf "$root"
echo "install test: $((SECONDS - start)) s"
