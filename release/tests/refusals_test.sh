#!/usr/bin/env bash
# What scripts/release.sh refuses, each with one sentence that says why, in a clone of this
# commit: a work tree that is not clean, missing keys, a key apt would refuse, one named by
# less than its fingerprint, about to expire (or whose signing subkey is) or not in the
# README, a PIN on the command line, a base URL that is not HTTPS, a release over a test
# release or over one that fails its checks, a build with a key in its environment, files to
# sign that are not the build's or not plain files, versions that disagree, and a leg that
# fails. Each leaves the release already published as it was, and nothing half-made
# beside it.
# Usage: refusals_test.sh
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
clone="$scratch/clone"
git clone -q "$source_dir" "$clone"
cd "$clone"
git config user.email test@invalid
git config user.name test
# A release published before, which every refusal must leave alone.
mkdir -p dist
echo "the earlier release" >dist/SHA256SUMS
failures=0
# Runs the release with the arguments after `what` and `reason` (RELEASE_...=value ones
# set in its environment), and checks that it fails, says `reason`, and leaves dist as it was.
refused() {
    local what="$1" reason="$2" status=0
    shift 2
    local arguments=() settings=()
    for argument in "$@"; do
        if [[ "$argument" == RELEASE_*=* ]]; then settings+=("$argument"); else arguments+=("$argument"); fi
    done
    env -u RELEASE_GPG_KEY -u RELEASE_CODESIGN_PKCS12 -u RELEASE_CODESIGN_PKCS11_URI "${settings[@]}" \
        scripts/release.sh "${arguments[@]}" >"$scratch/said" 2>&1 || status=$?
    if ((status != 0)) && grep -q "$reason" "$scratch/said" &&
        [[ "$(cat dist/SHA256SUMS)" == "the earlier release" ]] &&
        [[ -z "$(ls -A dist | grep -v -e SHA256SUMS -e TEST-RELEASE)" ]] &&
        ! compgen -G ".dist.new.*" >/dev/null; then
        echo "ok: $what: $(grep "$reason" "$scratch/said" | head -n 1)"
    else
        echo "FAILED: $what (exit status $status):"
        tail -n 5 "$scratch/said"
        failures=$((failures + 1))
    fi
}

echo untracked >stray-file
refused "a work tree that is not clean" "the work tree is not clean" --test
rm stray-file

# What only the sign step reads, it alone is given: the build would come first.
refused "no keys, and not a test release" "missing keys or settings: RELEASE_GPG_KEY" \
    sign --base-url https://downloads.example.com/quendra-finder

# An RSA key of 2048 bits, which apt on Debian 13 refuses.
export GNUPGHOME="$scratch/gnupg"
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-generate-key "Weak <weak@invalid>" rsa2048 sign 1d 2>/dev/null
weak="$(gpg --batch --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')"
refused "a key apt refuses" "too weak for apt" sign --base-url https://downloads.example.com/quendra-finder \
    RELEASE_GPG_KEY="$weak" RELEASE_CODESIGN_PKCS12=/dev/null RELEASE_CODESIGN_PASSWORD_FILE=/dev/null \
    RELEASE_TIMESTAMP_URL=http://timestamps.invalid RELEASE_CODESIGN_CA=/dev/null RELEASE_TIMESTAMP_CA=/dev/null
# Then keys apt would take, but named by less than their fingerprint, or about to expire;
# and a token's PIN on the command line.
gpg --batch --quiet --passphrase '' --quick-generate-key "Strong <strong@invalid>" ed25519 sign 1y 2>/dev/null
gpg --batch --quiet --passphrase '' --quick-generate-key "Expiring <expiring@invalid>" ed25519 sign 30d 2>/dev/null
fingerprint_of() { gpg --batch --with-colons --list-secret-keys "$1" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'; }
strong="$(fingerprint_of strong@invalid)" expiring="$(fingerprint_of expiring@invalid)"
settings=(RELEASE_CODESIGN_PKCS12=/dev/null RELEASE_CODESIGN_PASSWORD_FILE=/dev/null
    RELEASE_TIMESTAMP_URL=http://timestamps.invalid RELEASE_CODESIGN_CA=/dev/null RELEASE_TIMESTAMP_CA=/dev/null)
refused "a key named by its short ID" "not named by its whole fingerprint" \
    sign --base-url https://downloads.example.com/quendra-finder RELEASE_GPG_KEY="${strong: -16}" "${settings[@]}"
refused "a key that expires within six months" "within six months" \
    sign --base-url https://downloads.example.com/quendra-finder RELEASE_GPG_KEY="$expiring" "${settings[@]}"
# A key valid for a year that signs with a subkey, as a smart card's does, which expires sooner.
gpg --batch --quiet --passphrase '' --quick-generate-key "Subkey <subkey@invalid>" ed25519 cert 1y 2>/dev/null
with_subkey="$(fingerprint_of subkey@invalid)"
gpg --batch --quiet --passphrase '' --quick-add-key "$with_subkey" ed25519 sign 30d 2>/dev/null
refused "a key whose signing subkey expires within six months" "the signing subkey .* within six months" \
    sign --base-url https://downloads.example.com/quendra-finder RELEASE_GPG_KEY="$with_subkey" "${settings[@]}"
refused "a key whose fingerprint the README does not give" "README.md does not give the fingerprint" \
    sign --base-url https://downloads.example.com/quendra-finder RELEASE_GPG_KEY="$strong" "${settings[@]}"
sed -i "s/^Repository key: .*/Repository key: $strong/" README.md
git commit -q -am "the repository key"
touch dist/TEST-RELEASE
refused "a release over a test release" "holds a test release" \
    sign --base-url https://downloads.example.com/quendra-finder RELEASE_GPG_KEY="$strong" "${settings[@]}"
rm dist/TEST-RELEASE
refused "a PIN in the token's URI" "holds the token's PIN" \
    sign --base-url https://downloads.example.com/quendra-finder RELEASE_GPG_KEY="$strong" \
    RELEASE_CODESIGN_PKCS11_URI="pkcs11:token=t;object=signer;pin-value=1234" \
    RELEASE_CODESIGN_PKCS11_MODULE=/dev/null RELEASE_CODESIGN_CERTS=/dev/null \
    RELEASE_TIMESTAMP_URL=http://timestamps.invalid RELEASE_CODESIGN_CA=/dev/null RELEASE_TIMESTAMP_CA=/dev/null
gpgconf --kill gpg-agent
unset GNUPGHOME

refused "a base URL that is not HTTPS" "is not https://" --test --base-url http://downloads.example.com/quendra-finder

sed -i 's/^project(QuendraFinder VERSION [0-9.]*/project(QuendraFinder VERSION 9.9/' CMakeLists.txt
git commit -q -am "another version"
refused "versions that disagree" "the versions disagree: CMakeLists.txt says 9.9" --test
git reset -q --hard HEAD~1

refused "an earlier release that fails its checks" "fails its checks (above) with this release's keys" sign --test
refused "a build with a key in its environment" "the build runs where no key is" build --test \
    RELEASE_GPG_KEY=0123456789ABCDEF0123456789ABCDEF01234567
# Files to sign that are not those the build made.
mkdir "$scratch/unsigned"
git rev-parse HEAD >"$scratch/unsigned/COMMIT"
echo "the program" >"$scratch/unsigned/program"
(cd "$scratch/unsigned" && sha256sum COMMIT program >SHA256SUMS)
echo "another program" >"$scratch/unsigned/program"
refused "files to sign that the build did not make" "are not those the build made" \
    sign --test --unsigned "$scratch/unsigned"
# A symbolic link among them, which the sums, of files, leave out, and a copy would follow.
echo "the program" >"$scratch/unsigned/program"
ln -s /etc/hostname "$scratch/unsigned/link"
refused "a symbolic link among the files to sign" "holds what is not a plain file or folder" \
    sign --test --unsigned "$scratch/unsigned"
refused "a leg that fails" "nothing is published" --test no-such-release
exit $((failures > 0))
