#!/usr/bin/env bash
# Makes throwaway keys for a test release in FOLDER, unless they are there already, and
# prints the settings that make scripts/release.sh sign with them (name=value lines):
#   - an OpenPGP key (Ed25519, no passphrase) in a GnuPG home of its own;
#   - a certificate authority, and a code-signing certificate it issued, whose key lies on
#     a token, as a real one does: SoftHSM's, reached through PKCS#11 as a hardware token
#     is, its PIN in a file beside it;
#   - a timestamp authority's certificate, issued by the same authority, and its key.
# Every name in them says TEST, and they expire within a year: nothing signed with them is
# to be trusted or published. A release refuses a key that expires within six months, so
# they are made anew once they would within seven. FOLDER holds nothing else: one that
# holds other files is refused, never emptied.
# Usage: test_keys.sh FOLDER
set -euo pipefail
bash "$(dirname "${BASH_SOURCE[0]}")/../scripts/install-missing.sh" gnupg openssl softhsm2 \
    libengine-pkcs11-openssl >&2
folder="$1"
mkdir -p "$folder"
cd "$folder"
folder="$PWD"
umask 077
export SOFTHSM2_CONF="$folder/softhsm2.conf"
marker=.quendra-finder-test-keys
# Keys made here before the marker was had only their "ready" file.
[[ ! -f ready ]] || touch "$marker"

if [[ -f ready ]]; then
    expires="$(GNUPGHOME="$folder/gnupg" gpg --batch --with-colons --list-keys 2>/dev/null |
        awk -F: '$1 == "pub" { print $7; exit }')"
    [[ "$expires" =~ ^[0-9]+$ ]] && ((expires > $(date +%s) + 213 * 86400)) || rm ready
fi
if [[ ! -f ready ]]; then
    if [[ -n "$(ls -A)" && ! -f "$marker" ]]; then
        echo "test_keys.sh: $folder holds files that are not test keys; give an empty folder" >&2
        exit 1
    fi
    find . -mindepth 1 -delete
    touch "$marker"
    mkdir gnupg
    GNUPGHOME="$folder/gnupg" gpg --batch --quiet --passphrase '' --quick-generate-key \
        "Quendra Finder TEST RELEASE, never trust <test-release@invalid>" ed25519 sign 365d 2>/dev/null
    GNUPGHOME="$folder/gnupg" gpgconf --kill gpg-agent

    authority() {
        openssl req -x509 -newkey rsa:3072 -nodes -keyout ca.key -out ca.pem -days 365 \
            -subj "/CN=Quendra Finder TEST certificate authority, never trust" \
            -addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign,cRLSign
    }
    # Issues `name`.pem for `subject`, with the extended key usage given.
    issue() {
        local name="$1" subject="$2" usage="$3"
        openssl req -newkey rsa:3072 -nodes -keyout "$name.key" -out "$name.csr" -subj "/CN=$subject"
        printf '%s\n' basicConstraints=CA:false keyUsage=critical,digitalSignature \
            "extendedKeyUsage=$usage" >"$name.ext"
        openssl x509 -req -in "$name.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 365 \
            -extfile "$name.ext" -out "$name.pem"
        rm "$name.csr" "$name.ext"
    }
    {
        authority
        issue signer "Quendra Finder TEST code signing, never trust" codeSigning
        issue timestamps "Quendra Finder TEST timestamps, never trust" critical,timeStamping
    } >/dev/null 2>&1
    cat timestamps.pem ca.pem >timestamps-chain.pem
    cat signer.pem ca.pem >signer-chain.pem
    mkdir tokens
    printf '%s\n' "directories.tokendir = $folder/tokens" "log.level = ERROR" >softhsm2.conf
    openssl rand -hex 8 | tr -d '\n' >signer.pin
    softhsm2-util --init-token --free --label "Quendra Finder TEST" --pin "$(cat signer.pin)" \
        --so-pin "$(openssl rand -hex 8)" >/dev/null
    openssl pkcs8 -topk8 -nocrypt -in signer.key -out signer.p8
    softhsm2-util --import signer.p8 --token "Quendra Finder TEST" --label signer --id 01 \
        --pin "$(cat signer.pin)" >/dev/null
    rm signer.key signer.p8
    touch ready
fi

echo "GNUPGHOME=$folder/gnupg"
echo "RELEASE_GPG_KEY=$(GNUPGHOME="$folder/gnupg" gpg --batch --with-colons --list-secret-keys 2>/dev/null |
    awk -F: '$1 == "fpr" { print $10; exit }')"
echo "SOFTHSM2_CONF=$SOFTHSM2_CONF"
echo "RELEASE_CODESIGN_PKCS11_URI=pkcs11:token=Quendra%20Finder%20TEST;object=signer;type=private"
echo "RELEASE_CODESIGN_PKCS11_MODULE=/usr/lib/softhsm/libsofthsm2.so"
echo "RELEASE_CODESIGN_CERTS=$folder/signer-chain.pem"
echo "RELEASE_CODESIGN_PASSWORD_FILE=$folder/signer.pin"
echo "RELEASE_CODESIGN_CA=$folder/ca.pem"
echo "RELEASE_TIMESTAMP_CA=$folder/ca.pem"
echo "RELEASE_TEST_TIMESTAMP_CERTS=$folder/timestamps-chain.pem"
echo "RELEASE_TEST_TIMESTAMP_KEY=$folder/timestamps.key"
