#!/usr/bin/env bash
# Makes the package that keeps users' copy of the repository's keyring up to date,
# quendra-finder-archive-keyring (Architecture: all), from KEYRING, in FOLDER, and prints
# its path. It owns /usr/share/keyrings/quendra-finder-archive-keyring.pgp, the file the
# source file's Signed-By names: a key's later expiry, or a new key beside the old, reaches
# users with their updates. Its version and every time in it come from the keyring itself
# (its newest signature), so the same keyring always makes the same bytes, and a changed
# one a later version.
# Usage: keyring_package.sh KEYRING FOLDER
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
keyring="$1" folder="$2"
name=quendra-finder-archive-keyring

newest="$(gpg --batch --no-default-keyring --keyring "$keyring" --with-colons --list-sigs 2>/dev/null |
    awk -F: '$1 == "sig" && $6 > newest { newest = $6 } END { print newest + 0 }')"
[[ "$newest" =~ ^[1-9][0-9]*$ ]] || {
    echo "keyring_package.sh: $keyring holds no signed key" >&2
    exit 1
}
version="$(date -u -d "@$newest" +%Y.%m.%d.%H%M%S)"
export SOURCE_DATE_EPOCH="$newest"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
install -D -m 644 "$keyring" "$root/usr/share/keyrings/$name.pgp"
install -D -m 644 "$source_dir/debian/copyright" "$root/usr/share/doc/$name/copyright"
mkdir -p "$root/DEBIAN"
cat >"$root/DEBIAN/control" <<CONTROL
Package: $name
Version: $version
Architecture: all
Multi-Arch: foreign
Maintainer: $(sed -n 's/^Maintainer: //p' "$source_dir/debian/control")
Section: misc
Priority: optional
Description: OpenPGP keys of the Quendra Finder apt repository
 The keys that sign the Quendra Finder apt repository, which its source file trusts for
 it alone. Installed beside Quendra Finder, it brings a key's later expiry, or a new key,
 with the system's updates.
CONTROL
find "$root" -type d -exec chmod 755 {} +
chmod 644 "$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums && chmod 644 DEBIAN/md5sums)
find "$root" -exec touch -h -d "@$newest" {} +
mkdir -p "$folder"
deb="$folder/${name}_${version}_all.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
