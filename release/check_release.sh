#!/usr/bin/env bash
# Checks a release's folder as its users' tools will, and says what is wrong:
#   - the OpenPGP signatures (InRelease, Release.gpg, SHA256SUMS.asc) against the keyring
#     the release publishes, with gpgv, as apt on Debian 12 does, and the detached ones with
#     sqv too, as apt on Debian 13 does (its sqv reads no cleartext signature here);
#   - each index a Release file lists has the hash it gives, and each file a Packages or
#     Sources index lists has the hash that index gives;
#   - SHA256SUMS holds every file, each with its hash;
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
# Checks "HASH SIZE PATH" lines (as a Release file's SHA256 section gives them) in `folder`.
check_listed() {
    local folder="$1" what="$2"
    local hash size path
    while read -r hash size path; do
        [[ -n "$path" ]] || continue
        if [[ ! -f "$folder/$path" ]] || [[ "$(sha256sum <"$folder/$path" | cut -d' ' -f1)" != "$hash" ]] ||
            (($(stat -c %s "$folder/$path") != size)); then
            failed "$what lists $path, which does not have its hash and size"
        fi
    done
}
# The SHA256 field of a Release or Sources paragraph, as "HASH SIZE PATH" lines.
sha256_field() { awk '/^[^ ]/ { listing = ($1 == "SHA256:" || $1 == "Checksums-Sha256:") } listing && /^ / { print $1, $2, $3 }' "$1"; }

for dists in "$tree"/debian/dists/*/; do
    dists="${dists%/}"
    codename="$(basename "$dists")"
    signed_by_key "$dists/InRelease" || failed "debian/dists/$codename/InRelease is not signed by the release's key"
    signed_by_key "$dists/Release.gpg" "$dists/Release" ||
        failed "debian/dists/$codename/Release.gpg is not a signature of Release by the release's key"
    sqv_verifies "$dists/Release.gpg" "$dists/Release" ||
        failed "debian/dists/$codename/Release.gpg does not verify with sqv"
    gpgv --keyring "$keyring" --output "$scratch/Release" "$dists/InRelease" >/dev/null 2>&1 || true
    cmp -s "$scratch/Release" "$dists/Release" || failed "debian/dists/$codename: InRelease and Release differ"
    # Each check_listed reads from a process substitution, not a pipe: in a pipe it would run
    # in a subshell, and the failures it counts would be lost.
    check_listed "$dists" "debian/dists/$codename/Release" < <(sha256_field "$dists/Release")
    for packages in "$dists"/main/binary-*/Packages; do
        check_listed "$tree/debian" "${packages#"$tree"/}" < <(awk '
            /^Filename: / { path = $2 } /^Size: / { size = $2 } /^SHA256: / { hash = $2 }
            /^$/ { if (path) print hash, size, path; path = "" } END { if (path) print hash, size, path }' \
            "$packages")
    done
    sources="$dists/main/source/Sources"
    directory="$(sed -n 's/^Directory: //p' "$sources" | head -n 1)"
    check_listed "$tree/debian/$directory" "${sources#"$tree"/}" < <(sha256_field "$sources")
done

signed_by_key "$tree/SHA256SUMS.asc" "$tree/SHA256SUMS" || failed "SHA256SUMS.asc is not a signature of SHA256SUMS by the release's key"
sqv_verifies "$tree/SHA256SUMS.asc" "$tree/SHA256SUMS" || failed "SHA256SUMS.asc does not verify with sqv"
(cd "$tree" && sha256sum --quiet --strict -c SHA256SUMS) || failed "SHA256SUMS does not match the files"
unlisted="$(cd "$tree" && comm -23 <(find . -type f ! -name 'SHA256SUMS*' -printf '%P\n' | LC_ALL=C sort) \
    <(sed 's/^[0-9a-f]*  //' SHA256SUMS | LC_ALL=C sort))"
[[ -z "$unlisted" ]] || failed "SHA256SUMS leaves out: $unlisted"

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
for msi in "$tree"/windows/*/*.msi; do
    fault="$(authenticode_fault "$msi")"
    [[ -z "$fault" ]] || failed "${msi#"$tree"/}: $fault"
    rm -rf "$scratch/msi" && mkdir "$scratch/msi"
    (cd "$scratch/msi" && msiextract "$msi" >/dev/null)
    program="$(find "$scratch/msi" -name '*.exe')"
    [[ -n "$program" ]] && authenticode_ok "$program" || failed "${msi#"$tree"/}: the program inside is not signed"
done
for archive in "$tree"/windows/*/*.zip; do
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
