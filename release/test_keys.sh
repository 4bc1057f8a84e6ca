#!/usr/bin/env bash
# Makes throwaway keys for a test release in FOLDER, unless they are there already, and
# prints the settings that make scripts/release.sh sign with them (name=value lines):
#   - an OpenPGP key (Ed25519, no passphrase) in a GnuPG home of its own;
#   - a certificate authority, and a code-signing certificate it issued, with its key in a
#     PKCS#12 file whose password lies in a file beside it;
#   - a timestamp authority's certificate, issued by the same authority, and its key.
# Every name in them says TEST, and they expire within 90 days: nothing signed with them
# is to be trusted or published.
# Usage: test_keys.sh FOLDER
set -euo pipefail
folder="$1"
mkdir -p "$folder"
cd "$folder"
folder="$PWD"
umask 077

if [[ ! -f ready ]]; then
    rm -rf ./*
    mkdir gnupg
    GNUPGHOME="$folder/gnupg" gpg --batch --quiet --passphrase '' --quick-generate-key \
        "Quendra Finder TEST RELEASE, never trust <test-release@invalid>" ed25519 sign 90d 2>/dev/null

    authority() {
        openssl req -x509 -newkey rsa:3072 -nodes -keyout ca.key -out ca.pem -days 90 \
            -subj "/CN=Quendra Finder TEST certificate authority, never trust" \
            -addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign,cRLSign
    }
    # Issues `name`.pem for `subject`, with the extended key usage given.
    issue() {
        local name="$1" subject="$2" usage="$3"
        openssl req -newkey rsa:3072 -nodes -keyout "$name.key" -out "$name.csr" -subj "/CN=$subject"
        printf '%s\n' basicConstraints=CA:false keyUsage=critical,digitalSignature \
            "extendedKeyUsage=$usage" >"$name.ext"
        openssl x509 -req -in "$name.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 90 \
            -extfile "$name.ext" -out "$name.pem"
        rm "$name.csr" "$name.ext"
    }
    {
        authority
        issue signer "Quendra Finder TEST code signing, never trust" codeSigning
        issue timestamps "Quendra Finder TEST timestamps, never trust" critical,timeStamping
    } >/dev/null 2>&1
    cat timestamps.pem ca.pem >timestamps-chain.pem
    openssl rand -base64 24 >signer.password
    openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem -out signer.p12 \
        -passout file:signer.password
    rm signer.key
    touch ready
fi

echo "GNUPGHOME=$folder/gnupg"
echo "RELEASE_GPG_KEY=$(GNUPGHOME="$folder/gnupg" gpg --batch --with-colons --list-secret-keys 2>/dev/null |
    awk -F: '$1 == "fpr" { print $10; exit }')"
echo "RELEASE_CODESIGN_PKCS12=$folder/signer.p12"
echo "RELEASE_CODESIGN_PASSWORD_FILE=$folder/signer.password"
echo "RELEASE_CODESIGN_CA=$folder/ca.pem"
echo "RELEASE_TIMESTAMP_CA=$folder/ca.pem"
echo "RELEASE_TEST_TIMESTAMP_CERTS=$folder/timestamps-chain.pem"
echo "RELEASE_TEST_TIMESTAMP_KEY=$folder/timestamps.key"
