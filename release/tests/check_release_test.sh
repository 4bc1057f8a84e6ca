#!/usr/bin/env bash
# release/check_release.sh, which a release must pass before it takes its place: it passes
# the release as made, and fails each copy of it with one fault, saying what is wrong.
# Usage: check_release_test.sh TREE BASE_URL   (after scripts/release.sh --test)
set -euo pipefail
release="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tree="$(cd "$1" && pwd)" base_url="$2"
scratch="$(mktemp -d)"
trap 'GNUPGHOME="${GNUPGHOME:-}" gpgconf --kill gpg-agent 2>/dev/null || true; rm -rf "$scratch"' EXIT
while IFS='=' read -r name value; do
    export "$name=$value"
done < <(bash "$release/test_keys.sh" "$release/../build/release/test-keys")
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
}
# SHA256SUMS made anew over the changed tree, and signed again, so that the check meant for
# the fault must find it alone.
summed_again() {
    find . -type f ! -name 'SHA256SUMS*' -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS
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
# Indices signed by a key of someone else's, everything else as it was.
signed_by_another_key() {
    local dists other="$scratch/other-gnupg"
    if [[ ! -d "$other" ]]; then
        mkdir -m 700 "$other"
        GNUPGHOME="$other" gpg --batch --quiet --passphrase '' --quick-generate-key \
            "Someone else <else@invalid>" ed25519 sign 1y 2>/dev/null
    fi
    dists="$(ls -d debian/dists/* | head -n 1)"
    GNUPGHOME="$other" gpg --batch --quiet --yes --clearsign --output "$dists/InRelease" "$dists/Release"
    GNUPGHOME="$other" gpg --batch --quiet --yes --armor --detach-sign --output "$dists/Release.gpg" "$dists/Release"
    GNUPGHOME="$other" gpgconf --kill gpg-agent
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
altered_sources_file() { echo "URIs: https://elsewhere.invalid/debian" >>"$(ls debian/*/quendra-finder.sources | head -n 1)"; }
faults=(
    "an installer without its signature|windows/.*msi: its signature does not verify|unsigned_installer"
    "a .zip whose program is not signed|zip: the program inside is not signed|unsigned_program_in_zip"
    "a package that is not the one its index lists|, which does not have its hash|altered_package"
    "an index that is not the one the Release file lists|Release lists main/binary-amd64/Packages|altered_index"
    "a file that SHA256SUMS leaves out|SHA256SUMS leaves out: stray-file|stray_file"
    "a file that is not the one SHA256SUMS lists|SHA256SUMS does not match the files|altered_sources_file"
    "indices signed by another key|InRelease is not signed by the release's key|signed_by_another_key"
    "indices signed by another key, detached|Release.gpg does not verify with sqv|signed_by_another_key"
    "an InRelease whose text is not Release's|InRelease and Release differ|other_in_release"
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
    (cd "$scratch/copy" && "$alter")
    if ! bash "$release/check_release.sh" "$scratch/copy" "$base_url" >"$scratch/said" 2>&1 &&
        grep -q -- "$words" "$scratch/said"; then
        echo "ok: $what: $(grep -- "$words" "$scratch/said" | head -n 1)"
    else
        echo "FAILED: $what is not found:"
        cat "$scratch/said"
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
