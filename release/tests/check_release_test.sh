#!/usr/bin/env bash
# release/check_release.sh, which a release must pass before it takes its place: it passes
# the release as made, and fails each copy of it with one fault, saying what is wrong, and
# runs nothing that a field of it holds (even one signed by the release's key).
# Usage: check_release_test.sh TREE BASE_URL   (after scripts/release.sh --test)
set -euo pipefail
release="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source_dir="$(dirname "$release")"
tree="$(cd "$1" && pwd)" base_url="$2"
scratch="$(mktemp -d)"
timestamp_authority=
test_keys=false
# Each step of the clean-up goes on when one before it fails (the server already ended):
# the test keys' agent is ended only once they are in use, never the caller's own.
clean_up() {
    ! $test_keys || gpgconf --kill gpg-agent 2>/dev/null || true
    [[ -z "$timestamp_authority" ]] || kill "$timestamp_authority" 2>/dev/null || true
    rm -rf "$scratch"
}
trap clean_up EXIT
source "$release/common.sh"
use_test_keys "$source_dir/build/release/test-keys"
test_keys=true
# The faults of other kinds are signed with a timestamp, as the release is.
start_timestamp_authority "$scratch/timestamps.log"
export RELEASE_REQUIRE_TIMESTAMP=1
failures=0

# Each fault: what it is, the words the check must say, and how a copy is given it.
unsigned_installer() {
    local msi
    msi="$(ls windows/*/*.msi)"
    osslsigncode remove-signature -in "$msi" -out "$scratch/unsigned.msi" >/dev/null
    mv "$scratch/unsigned.msi" "$msi"
}
unsigned_program_in_zip() {
    local archive
    archive="$(ls "$PWD"/windows/*/*.zip)"
    mkdir "$scratch/zip"
    (cd "$scratch/zip" && /usr/bin/python3 -m zipfile -e "$archive" . &&
        osslsigncode remove-signature -in "Quendra Finder/quendra-finder.exe" -out unsigned.exe >/dev/null &&
        mv unsigned.exe "Quendra Finder/quendra-finder.exe" && rm "$archive" &&
        /usr/bin/python3 -m zipfile -c "$archive" "Quendra Finder")
    rm -rf "$scratch/zip"
    summed_again
}
# SHA256SUMS made anew over the changed tree, and signed again, so that the check meant for
# the fault must find it alone.
summed_again() {
    write_sums
    gpg --batch --quiet --yes --local-user "$RELEASE_GPG_KEY" --armor --detach-sign \
        --output SHA256SUMS.asc SHA256SUMS
}
altered_package() {
    local deb
    deb="$(ls debian/pool/*/main/q/quendra-finder/*_amd64.deb | head -n 1)"
    printf 'x' | dd of="$deb" bs=1 seek=100 conv=notrunc status=none
    summed_again
}
altered_index() {
    echo "Package: stray" >>"$(ls debian/dists/*/main/binary-amd64/Packages | head -n 1)"
    summed_again
}
stray_file() { echo stray >stray-file; }
# A key of someone else's, made once, in a GnuPG home of its own.
other_gpg() {
    local other="$scratch/other-gnupg"
    if [[ ! -d "$other" ]]; then
        mkdir -m 700 "$other"
        GNUPGHOME="$other" gpg --batch --quiet --passphrase '' --quick-generate-key \
            "Someone else <else@invalid>" ed25519 sign 1y 2>/dev/null
    fi
    GNUPGHOME="$other" gpg --batch --quiet --yes "$@"
    GNUPGHOME="$other" gpgconf --kill gpg-agent
}
# Indices signed by a key of someone else's, everything else as it was.
signed_by_another_key() {
    local dists
    dists="$(ls -d debian/dists/* | head -n 1)"
    other_gpg --clearsign --output "$dists/InRelease" "$dists/Release"
    other_gpg --armor --detach-sign --output "$dists/Release.gpg" "$dists/Release"
    summed_again
}
sums_signed_by_another_key() { other_gpg --armor --detach-sign --output SHA256SUMS.asc SHA256SUMS; }
# A source package's file that is not the one the Sources index lists.
altered_source_package() {
    printf 'x' >>"$(ls debian/pool/*/main/q/quendra-finder/*.debian.tar.* | head -n 1)"
    summed_again
}
# An InRelease signed by the release's key whose text is not Release's.
other_in_release() {
    local dists
    dists="$(ls -d debian/dists/* | head -n 1)"
    sed 's/^Suite: .*/Suite: stable/' "$dists/Release" |
        gpg --batch --quiet --yes --local-user "$RELEASE_GPG_KEY" --clearsign --output "$dists/InRelease"
    summed_again
}
# The installer signed anew, by a certificate the same authority issued to someone else, or
# by the release's own without a timestamp.
signed_by_someone_else() {
    local msi key="$scratch/someone.key" cert="$scratch/someone.pem"
    msi="$(ls windows/*/*.msi)"
    if [[ ! -f "$cert" ]]; then
        openssl req -newkey rsa:3072 -nodes -keyout "$key" -out "$scratch/someone.csr" -subj "/CN=Someone else"
        printf '%s\n' basicConstraints=CA:false keyUsage=critical,digitalSignature \
            extendedKeyUsage=codeSigning >"$scratch/someone.ext"
        openssl x509 -req -in "$scratch/someone.csr" -CA "$RELEASE_CODESIGN_CA" \
            -CAkey "$(dirname "$RELEASE_CODESIGN_CA")/ca.key" -CAserial "$scratch/serial" -CAcreateserial \
            -days 2 -extfile "$scratch/someone.ext" -out "$cert"
    fi >/dev/null 2>&1
    signed_again -certs "$cert" -key "$key"
}
# The installer made anew around the program without its signature, then signed as a
# release signs it.
unsigned_program_in_installer() {
    local msi archive="$PWD/$(ls windows/*/*.zip)"
    msi="$(ls windows/*/*.msi)"
    mkdir "$scratch/msi"
    (cd "$scratch/msi" && /usr/bin/python3 -m zipfile -e "$archive" . &&
        osslsigncode remove-signature -in "Quendra Finder/quendra-finder.exe" -out quendra-finder.exe >/dev/null &&
        /usr/bin/python3 "$source_dir/windows/make_packages.py" "$(basename "$(dirname "$msi")")" \
            "Quendra Finder TEST" https://example.invalid quendra-finder.exe \
            "$source_dir/Icon/Icon.QuendraFinder.ico" "$source_dir/windows/quendra-finder.wxs" .)
    cp "$scratch/msi/$(basename "$msi")" "$msi"
    rm -rf "$scratch/msi"
    signed_again -pkcs11module "$RELEASE_CODESIGN_PKCS11_MODULE" -key "$RELEASE_CODESIGN_PKCS11_URI" \
        -certs "$RELEASE_CODESIGN_CERTS" -readpass "$RELEASE_CODESIGN_PASSWORD_FILE" \
        -ts "$RELEASE_TIMESTAMP_URL"
}
unstamped_installer() {
    signed_again -pkcs11module "$RELEASE_CODESIGN_PKCS11_MODULE" -key "$RELEASE_CODESIGN_PKCS11_URI" \
        -certs "$RELEASE_CODESIGN_CERTS" -readpass "$RELEASE_CODESIGN_PASSWORD_FILE"
}
signed_again() {
    local msi
    msi="$(ls windows/*/*.msi)"
    osslsigncode remove-signature -in "$msi" -out "$scratch/unsigned.msi" >/dev/null 2>&1 ||
        cp "$msi" "$scratch/unsigned.msi"
    osslsigncode sign "$@" -h sha256 -in "$scratch/unsigned.msi" -out "$scratch/signed.msi" >/dev/null
    mv "$scratch/signed.msi" "$msi"
    rm "$scratch/unsigned.msi"
    summed_again
}
# Release signed again by the release's key, once the tree is changed, and the sums made
# anew: a fault in what Release lists is then found by the reading of it, not by a signature
# or a hash.
signed_release() {
    local dists="$1"
    gpg --batch --quiet --yes --local-user "$RELEASE_GPG_KEY" --clearsign --output "$dists/InRelease" "$dists/Release"
    gpg --batch --quiet --yes --local-user "$RELEASE_GPG_KEY" --armor --detach-sign \
        --output "$dists/Release.gpg" "$dists/Release"
    summed_again
}
# Release made to list `index` (a path under `dists`) with its hashes and size as it is now,
# and signed again.
listed_anew() {
    local dists="$1" index="$2"
    awk -v path="$index" -v sha256="$(sha256sum <"$dists/$index" | cut -d' ' -f1)" \
        -v sha512="$(sha512sum <"$dists/$index" | cut -d' ' -f1)" -v size="$(stat -c %s "$dists/$index")" '
        /^ / && $3 == path { print " " (length($1) == 64 ? sha256 : sha512), size, path; next } { print }' \
        "$dists/Release" >"$scratch/Release" && mv "$scratch/Release" "$dists/Release"
    signed_release "$dists"
}
# A field whose value bash arithmetic would take for an expression, and run the command in it:
# where it ran, it leaves `planted`.
planted="$scratch/planted"
expression="failures[\$(touch\${IFS}$planted)]"
# Sets field `number` of the first line of the list under `heading` in `file`.
first_listed() {
    local file="$1" heading="$2" number="$3" value="$4"
    awk -v heading="$heading" -v number="$number" -v value="$value" '
        /^[^ ]/ { listing = ($1 == heading) }
        listing && /^ / && !done { $number = value; $0 = " " $0; done = 1 } { print }' "$file" >"$scratch/field"
    mv "$scratch/field" "$file"
}
# Sets the first `name` field of `file`.
first_field() {
    local file="$1" name="$2" value="$3"
    awk -v name="$name: " -v value="$value" 'index($0, name) == 1 && !done { $0 = name value; done = 1 } { print }' \
        "$file" >"$scratch/field"
    mv "$scratch/field" "$file"
}
first_dists() { ls -d debian/dists/* | head -n 1; }
expression_in_release() {
    local dists
    dists="$(first_dists)"
    first_listed "$dists/Release" SHA256: 2 "$expression"
    signed_release "$dists"
}
expression_in_unsigned_release() {
    local dists
    dists="$(first_dists)"
    first_listed "$dists/Release" SHA256: 2 "$expression"
    summed_again
}
expression_in_packages() {
    local dists
    dists="$(first_dists)"
    first_field "$dists/main/binary-amd64/Packages" Size "$expression"
    listed_anew "$dists" main/binary-amd64/Packages
}
expression_in_sources() {
    local dists
    dists="$(first_dists)"
    first_listed "$dists/main/source/Sources" Checksums-Sha256: 2 "$expression"
    listed_anew "$dists" main/source/Sources
}
parent_path_in_packages() {
    local dists
    dists="$(first_dists)"
    first_field "$dists/main/binary-amd64/Packages" Filename "../../SHA256SUMS"
    listed_anew "$dists" main/binary-amd64/Packages
}
parent_directory_in_sources() {
    local dists
    dists="$(first_dists)"
    first_field "$dists/main/source/Sources" Directory "../.."
    listed_anew "$dists" main/source/Sources
}
# A symbolic link beside the packages, to one of them: the sums hold the files as they are.
symbolic_link() {
    local deb
    deb="$(ls debian/pool/*/main/q/quendra-finder/*_amd64.deb | head -n 1)"
    ln -s "$(basename "$deb")" "$(dirname "$deb")/quendra-finder_latest_amd64.deb"
    summed_again
}
parent_path_in_sums() {
    sed -i "1s|  .*|  ../SHA256SUMS|" SHA256SUMS
    gpg --batch --quiet --yes --local-user "$RELEASE_GPG_KEY" --armor --detach-sign \
        --output SHA256SUMS.asc SHA256SUMS
}
altered_sources_file() { echo "URIs: https://elsewhere.invalid/debian" >>"$(ls debian/*/quendra-finder.sources | head -n 1)"; }
faults=(
    "an installer without its signature|windows/.*msi: its signature does not verify|unsigned_installer"
    "a .zip whose program is not signed|zip: the program inside is not signed|unsigned_program_in_zip"
    "a package that is not the one its index lists|, which does not have its hash|altered_package"
    "an index that is not the one the Release file lists|Release lists main/binary-amd64/Packages|altered_index"
    "a file that SHA256SUMS leaves out|SHA256SUMS leaves out: stray-file|stray_file"
    "a file that is not the one SHA256SUMS lists|SHA256SUMS does not match the files|altered_sources_file"
    "indices signed by another key|InRelease is not signed by the release's key|signed_by_another_key"
    "indices signed by another key, detached|Release.gpg is not a signature of Release by the release's key|signed_by_another_key"
    "indices signed by another key, detached, with sqv|Release.gpg does not verify with sqv|signed_by_another_key"
    "a source package that is not the one its index lists|main/source/Sources lists .*, which does not have its hash|altered_source_package"
    "sums signed by another key|SHA256SUMS.asc is not a signature of SHA256SUMS by the release's key|sums_signed_by_another_key"
    "sums signed by another key, with sqv|SHA256SUMS.asc does not verify with sqv|sums_signed_by_another_key"
    "an installer whose program is not signed|msi: the program inside is not signed|unsigned_program_in_installer"
    "an InRelease whose text is not Release's|InRelease and Release differ|other_in_release"
    "an installer signed by someone else|msi: it is not signed by the release's own certificate|signed_by_someone_else"
    "an installer without a timestamp|msi: its signature has no timestamp|unstamped_installer"
    "a size in Release that is an expression|Release holds a line that is not a SHA-256 hash|expression_in_release"
    "a size in an unsigned Release that is an expression|not read: the indices of|expression_in_unsigned_release"
    "a size in Packages that is an expression|Packages holds a line that is not a SHA-256 hash|expression_in_packages"
    "a size in Sources that is an expression|Sources holds a line that is not a SHA-256 hash|expression_in_sources"
    "a Filename in Packages out of the tree|Packages holds a line that is not .* a relative path|parent_path_in_packages"
    "a Directory in Sources out of the tree|Sources gives a Directory that is not a relative path|parent_directory_in_sources"
    "a path in SHA256SUMS out of the tree|SHA256SUMS holds a line that is not a SHA-256 hash and a relative path|parent_path_in_sums"
    "a symbolic link in the tree|the tree holds what is not a plain file or folder|symbolic_link"
)
if bash "$release/check_release.sh" "$tree" "$base_url" >"$scratch/said" 2>&1; then
    echo "ok: the release as made passes"
else
    echo "FAILED: the release as made passes:"
    cat "$scratch/said"
    failures=$((failures + 1))
fi
for fault in "${faults[@]}"; do
    IFS='|' read -r what words alter <<<"$fault"
    rm -rf "$scratch/copy"
    cp -a "$tree" "$scratch/copy"
    rm -f "$planted"
    (cd "$scratch/copy" && "$alter")
    if ! bash "$release/check_release.sh" "$scratch/copy" "$base_url" >"$scratch/said" 2>&1 &&
        grep -q -- "$words" "$scratch/said" && [[ ! -e "$planted" ]]; then
        echo "ok: $what: $(grep -- "$words" "$scratch/said" | head -n 1)"
    else
        echo "FAILED: $what is not found:"
        [[ ! -e "$planted" ]] || echo "(and the command in its field ran)"
        cat "$scratch/said"
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
