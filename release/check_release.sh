#!/usr/bin/env bash
# Checks a release's folder as its users' tools will, and says what is wrong:
#   - the OpenPGP signatures (InRelease, Release.gpg, SHA256SUMS.asc) against the keyring
#     the release publishes, with gpgv, as apt on Debian 12 does, and the detached ones with
#     sqv too, as apt on Debian 13 does (its sqv reads no cleartext signature here);
#   - each index a Release file lists has the hash it gives, and each file a Packages or
#     Sources index lists has the hash that index gives;
#   - SHA256SUMS holds every file, each with its hash;
#   - the tree holds plain files and folders alone, each with a plain name (no symbolic link);
#   - every field it reads has its form (a hash, a size, a path inside the tree), and nothing
#     is read that a signature, or a hash a signed file gives, does not vouch for;
#   - the Authenticode signatures of the installer and of the program inside the installer
#     and the .zip, against RELEASE_CODESIGN_CA and RELEASE_TIMESTAMP_CA, each made by the
#     release's own certificate (the first of RELEASE_CODESIGN_CERTS, or RELEASE_CODESIGN_PKCS12's)
#     where one is given, not by any that chains to the root; with RELEASE_REQUIRE_TIMESTAMP=1,
#     each timestamped, the timestamp verified;
#   - the winget manifests (release/check_winget.py).
# The OpenPGP signatures are verified against RELEASE_KEYRING where it is given (a tree from
# elsewhere, checked with the releaser's own keys), else against the tree's own keyring.
# Usage: check_release.sh FOLDER BASE_URL
set -euo pipefail
release="$(dirname "${BASH_SOURCE[0]}")"
source "$release/common.sh"
tree="$(cd "$1" && pwd)" base_url="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
keyring="${RELEASE_KEYRING:-$(ls "$tree"/*-archive-keyring.pgp)}"
# The release's code-signing certificate, as the signer's issuer and serial number read.
leaf=
if [[ -n "${RELEASE_CODESIGN_CERTS:-}" ]]; then
    openssl x509 -in "$RELEASE_CODESIGN_CERTS" -out "$scratch/leaf.pem"
elif [[ -n "${RELEASE_CODESIGN_PKCS12:-}" ]]; then
    openssl pkcs12 -in "$RELEASE_CODESIGN_PKCS12" -passin "file:$RELEASE_CODESIGN_PASSWORD_FILE" \
        -nokeys -clcerts 2>/dev/null | openssl x509 -out "$scratch/leaf.pem"
fi
if [[ -s "$scratch/leaf.pem" ]]; then
    leaf="$(openssl x509 -in "$scratch/leaf.pem" -noout -issuer -nameopt compat | sed 's/^issuer=//')"
    leaf+="|$(openssl x509 -in "$scratch/leaf.pem" -noout -serial | sed 's/^serial=//')"
fi
failures=0
failed() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

signed_by_key() { gpgv --keyring "$keyring" "$@" >/dev/null 2>&1; }
sqv_verifies() { sqv --keyring "$keyring" "$@" >/dev/null 2>&1; }
# Every field read below is data from a tree that may be anyone's: its form is checked before
# it is used, and nothing of it reaches arithmetic or a command line as anything but a word.
# The paths each index lists that have the hash and size it gives, as "FOLDER/PATH" lines.
verified="$scratch/verified-paths"
: >"$verified"
# Checks "HASH SIZE PATH" lines (as a Release file's SHA256 section gives them) in `folder`.
check_listed() {
    local folder="$1" what="$2"
    local hash size path
    while read -r hash size path; do
        [[ -n "$hash$size$path" ]] || continue
        if ! [[ "$hash" =~ ^[0-9a-f]{64}$ && "$size" =~ ^[0-9]+$ ]] || ! relative_path "$path"; then
            failed "$what holds a line that is not a SHA-256 hash, a size and a relative path: $(printf %q "$hash $size $path")"
        elif [[ ! -f "$folder/$path" || -L "$folder/$path" ]] ||
            [[ "$(sha256sum <"$folder/$path" | cut -d' ' -f1)" != "$hash" ]] ||
            [[ "$(stat -c %s "$folder/$path")" != "$size" ]]; then
            failed "$what lists $path, which does not have its hash and size"
        else
            printf '%s\n' "$folder/$path" >>"$verified"
        fi
    done
}
# Whether `file` is one an index verified lists with its hash.
listed_with_its_hash() { grep -qxF -- "$1" "$verified"; }
# The SHA256 field of a Release or Sources paragraph, as "HASH SIZE PATH" lines.
sha256_field() {
    awk '/^[^ ]/ { listing = ($1 == "SHA256:" || $1 == "Checksums-Sha256:") }
        listing && /^ / { sub(/^ +/, ""); print }' "$1"
}

if [[ -n "$(tree_oddities "$tree")" ]]; then
    failed "the tree holds what is not a plain file or folder with a plain name: $(tree_oddities "$tree" | head -n 5 | paste -sd ' ')"
fi
for dists in "$tree"/debian/dists/*/; do
    dists="${dists%/}"
    codename="$(basename "$dists")"
    debian_codename "$codename" || {
        failed "debian/dists/$(printf %q "$codename") is not named as a Debian release is"
        continue
    }
    # What a signature does not vouch for is never read.
    signed=true
    signed_by_key "$dists/InRelease" || { failed "debian/dists/$codename/InRelease is not signed by the release's key"; signed=false; }
    signed_by_key "$dists/Release.gpg" "$dists/Release" || {
        failed "debian/dists/$codename/Release.gpg is not a signature of Release by the release's key"
        signed=false
    }
    sqv_verifies "$dists/Release.gpg" "$dists/Release" ||
        { failed "debian/dists/$codename/Release.gpg does not verify with sqv"; signed=false; }
    rm -f "$scratch/Release"
    gpgv --keyring "$keyring" --output "$scratch/Release" "$dists/InRelease" >/dev/null 2>&1 || true
    cmp -s "$scratch/Release" "$dists/Release" ||
        { failed "debian/dists/$codename: InRelease and Release differ"; signed=false; }
    if ! $signed; then
        echo "not read: the indices of debian/dists/$codename, whose signatures failed"
        continue
    fi
    # Each check_listed reads from a process substitution, not a pipe: in a pipe it would run
    # in a subshell, and the failures it counts would be lost.
    check_listed "$dists" "debian/dists/$codename/Release" < <(sha256_field "$scratch/Release")
    # Each index is read only once its hash is the one the signed Release gives.
    for packages in "$dists"/main/binary-*/Packages; do
        listed_with_its_hash "$packages" || { echo "not read: ${packages#"$tree"/}, which Release does not vouch for"; continue; }
        check_listed "$tree/debian" "${packages#"$tree"/}" < <(awk '
            sub(/^Filename: /, "") { path = $0 } sub(/^Size: /, "") { size = $0 } sub(/^SHA256: /, "") { hash = $0 }
            /^$/ { if (path) print hash, size, path; path = "" } END { if (path) print hash, size, path }' \
            "$packages")
    done
    sources="$dists/main/source/Sources"
    listed_with_its_hash "$sources" || { echo "not read: ${sources#"$tree"/}, which Release does not vouch for"; continue; }
    directory="$(sed -n 's/^Directory: //p' "$sources" | head -n 1)"
    if ! relative_path "$directory"; then
        failed "${sources#"$tree"/} gives a Directory that is not a relative path: $(printf %q "$directory")"
        continue
    fi
    check_listed "$tree/debian/$directory" "${sources#"$tree"/}" < <(sha256_field "$sources")
done

sums_signed=true
signed_by_key "$tree/SHA256SUMS.asc" "$tree/SHA256SUMS" ||
    { failed "SHA256SUMS.asc is not a signature of SHA256SUMS by the release's key"; sums_signed=false; }
sqv_verifies "$tree/SHA256SUMS.asc" "$tree/SHA256SUMS" ||
    { failed "SHA256SUMS.asc does not verify with sqv"; sums_signed=false; }
# sha256sum reads every path the sums name: each must be a file of the tree.
odd_sums=
if $sums_signed; then
    odd_sums="$(grep -vE '^[0-9a-f]{64}  ' "$tree/SHA256SUMS" | head -n 1 || true)"
    while read -r _ path && [[ -z "$odd_sums" ]]; do
        relative_path "$path" || odd_sums="$path"
    done <"$tree/SHA256SUMS"
fi
sums_read=false
if ! $sums_signed; then
    echo "not read: SHA256SUMS, whose signatures failed"
elif [[ -n "$odd_sums" ]]; then
    failed "SHA256SUMS holds a line that is not a SHA-256 hash and a relative path: $(printf %q "$odd_sums")"
else
    sums_read=true
    (cd "$tree" && sha256sum --quiet --strict -c SHA256SUMS) || failed "SHA256SUMS does not match the files"
    unlisted="$(cd "$tree" && comm -23 <(find . -type f ! -name 'SHA256SUMS*' -printf '%P\n' | LC_ALL=C sort) \
        <(sed 's/^[0-9a-f]*  //' SHA256SUMS | LC_ALL=C sort))"
    [[ -z "$unlisted" ]] || failed "SHA256SUMS leaves out: $unlisted"
fi

# Says what is wrong with the Authenticode signature of $1, if anything.
authenticode_fault() {
    if ! osslsigncode verify -CAfile "$RELEASE_CODESIGN_CA" -TSA-CAfile "$RELEASE_TIMESTAMP_CA" \
        -in "$1" >"$scratch/verified" 2>&1; then
        echo "its signature does not verify"
        return
    fi
    local signer
    signer="$(awk '/Signer #0:/ { found = 1 }
        found && /Issuer :/ { sub(/^[ \t]*Issuer : /, ""); issuer = $0 }
        found && /Serial :/ { sub(/^[ \t]*Serial : /, ""); print issuer "|" $0; exit }' "$scratch/verified")"
    if [[ -n "$leaf" && "$signer" != "$leaf" ]]; then
        echo "it is not signed by the release's own certificate"
    elif [[ "${RELEASE_REQUIRE_TIMESTAMP:-}" == 1 ]] && grep -q "Timestamp is not available" "$scratch/verified"; then
        echo "its signature has no timestamp"
    fi
}
authenticode_ok() { [[ -z "$(authenticode_fault "$1")" ]]; }
# Whether `file` of the tree has the hash the signed SHA256SUMS gives it: only such an
# installer or .zip is unpacked.
summed() { $sums_read && grep -qxF "$(sha256sum <"$1" | cut -d' ' -f1)  ${1#"$tree"/}" "$tree/SHA256SUMS"; }
for msi in "$tree"/windows/*/*.msi; do
    fault="$(authenticode_fault "$msi")"
    [[ -z "$fault" ]] || failed "${msi#"$tree"/}: $fault"
    summed "$msi" || { echo "not unpacked: ${msi#"$tree"/}, which SHA256SUMS does not hold"; continue; }
    rm -rf "$scratch/msi" && mkdir "$scratch/msi"
    (cd "$scratch/msi" && msiextract "$msi" >/dev/null)
    program="$(find "$scratch/msi" -name '*.exe')"
    [[ -n "$program" ]] && authenticode_ok "$program" || failed "${msi#"$tree"/}: the program inside is not signed"
done
for archive in "$tree"/windows/*/*.zip; do
    summed "$archive" || { echo "not unpacked: ${archive#"$tree"/}, which SHA256SUMS does not hold"; continue; }
    rm -rf "$scratch/zip" && mkdir "$scratch/zip"
    /usr/bin/python3 -m zipfile -e "$archive" "$scratch/zip"
    program="$(find "$scratch/zip" -name '*.exe')"
    [[ -n "$program" ]] && authenticode_ok "$program" || failed "${archive#"$tree"/}: the program inside is not signed"
done

/usr/bin/python3 "$release/check_winget.py" "$tree" "$base_url" || failures=$((failures + 1))

if ((failures)); then
    echo "The release in $tree failed $failures checks (above)."
    exit 1
fi
echo "all checks passed: signatures, indices, sums, Authenticode and winget manifests"
