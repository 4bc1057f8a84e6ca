#!/usr/bin/env bash
# Writes the indices of the apt repository in FOLDER from what its pool holds now, and signs
# them: no state is kept between releases, so a release adds its files to the pool and
# runs this again. Each Debian release has a pool of its own, pool/CODENAME/main/..., since
# the same version of the package is built differently for each; from it come
# dists/CODENAME/main/binary-ARCH/Packages for each architecture there, main/source/Sources
# (each also .gz and .xz), and Release, signed as InRelease and Release.gpg with the keys
# whose fingerprints RELEASE_GPG_KEY gives (in GNUPGHOME). Release lists SHA-256 and
# SHA-512 only, and apt fetches the indices by their hash: each index is also kept under
# by-hash/ by its hash, the previous ones too, so that a user who updates while the tree is
# uploaded, or through a cache that holds an older Release, still gets the indices it names.
# Usage: apt_repository.sh FOLDER LABEL
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
folder="$1" label="$2"
cd "$folder"

gpg_sign=(gpg --batch --quiet --yes --digest-algo SHA512)
for key in $RELEASE_GPG_KEY; do
    gpg_sign+=(--local-user "$key")
done
for pool in pool/*/; do
    codename="$(basename "$pool")"
    debian_codename "$codename" || {
        echo "apt_repository.sh: pool/$(printf %q "$codename") is not named as a Debian release is" >&2
        exit 1
    }
    dists="dists/$codename"
    # Everything is made anew but the earlier indices kept by their hash.
    [[ ! -d "$dists" ]] || find "$dists" -name by-hash -prune -o -type f -exec rm {} +
    architectures=()
    # Packages for every architecture hold the Architecture: all ones (the keyring's) too.
    for arch in $(find "$pool" -name '*.deb' | sed -n 's/.*_\([a-z0-9]*\)\.deb$/\1/p' | grep -vx all | sort -u); do
        architectures+=("$arch")
        mkdir -p "$dists/main/binary-$arch"
        apt-ftparchive --arch "$arch" packages "$pool" >"$dists/main/binary-$arch/Packages"
    done
    mkdir -p "$dists/main/source"
    # Every source package lacks an override entry, which a repository of one package has
    # no use for; anything else it says is shown.
    apt-ftparchive sources "$pool" >"$dists/main/source/Sources" 2>"$dists/sources.log" || {
        cat "$dists/sources.log" >&2
        exit 1
    }
    grep -v 'has no source override entry' "$dists/sources.log" >&2 || true
    rm "$dists/sources.log"
    for index in "$dists"/main/*/{Packages,Sources}; do
        [[ -f "$index" ]] || continue
        gzip -9 -n -k "$index"
        xz -k "$index"
    done
    apt-ftparchive \
        -o APT::FTPArchive::Release::MD5=false -o APT::FTPArchive::Release::SHA1=false \
        -o APT::FTPArchive::DoByHash=true -o APT::FTPArchive::By-Hash-Keep=3 \
        -o APT::FTPArchive::Release::Acquire-By-Hash=yes \
        -o APT::FTPArchive::Release::Origin="Quendra Finder" \
        -o APT::FTPArchive::Release::Label="$label" \
        -o APT::FTPArchive::Release::Suite="$codename" \
        -o APT::FTPArchive::Release::Codename="$codename" \
        -o APT::FTPArchive::Release::Architectures="${architectures[*]}" \
        -o APT::FTPArchive::Release::Components=main \
        -o APT::FTPArchive::Release::Description="$label: packages for Debian $codename" \
        release "$dists" >"$dists/Release.new"
    mv "$dists/Release.new" "$dists/Release"
    "${gpg_sign[@]}" --clearsign --output "$dists/InRelease" "$dists/Release"
    "${gpg_sign[@]}" --armor --detach-sign --output "$dists/Release.gpg" "$dists/Release"
done
