#!/usr/bin/env bash
# release/keyless.sh, where each build of a release runs: with a key in ~/.gnupg and its
# agent running, and a sign step's settings naming a GnuPG home, a PKCS#12 file and its
# password file, a command run through it reaches none of them and cannot sign; the same
# command run beside it reaches each, so that each is there to be found.
# The test's home is a throwaway one: it runs in release/keyless.sh itself, whose empty home
# and /run/user it fills, so that its keys and agent never meet the user's own.
# Usage: keyless_test.sh
set -euo pipefail
release="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [[ "${QUENDRA_KEYLESS:-}" != 1 ]]; then
    if ((EUID != 0)) && ! sudo -n true 2>/dev/null; then
        echo "skipped: release/keyless.sh's test: its namespaces need root, or sudo without a password"
        exit 0
    fi
    exec bash "$release/keyless.sh" bash "${BASH_SOURCE[0]}"
fi
scratch="$(mktemp -d)"
trap 'gpgconf --kill gpg-agent 2>/dev/null || true
    GNUPGHOME="$scratch/gnupg" gpgconf --kill gpg-agent 2>/dev/null || true
    rm -rf "$scratch"' EXIT
failures=0

# The key in ~/.gnupg, and its agent, running.
mkdir -m 700 ~/.gnupg
gpg --batch --quiet --passphrase '' --quick-generate-key "Throwaway <throwaway@invalid>" ed25519 sign 1d 2>/dev/null
gpgconf --launch gpg-agent
socket="$(gpgconf --list-dirs agent-socket)"
agent="$(gpg-connect-agent 'GETINFO pid' /bye | sed -n 's/^D //p')"
# The sign step's own: a GnuPG home, and a PKCS#12 file with its password, each elsewhere.
mkdir -m 700 "$scratch/gnupg" "$scratch/codesign"
GNUPGHOME="$scratch/gnupg" gpg --batch --quiet --passphrase '' --quick-generate-key \
    "Release <release@invalid>" ed25519 sign 1d 2>/dev/null
echo "a PKCS#12 file" >"$scratch/codesign/signer.p12"
echo "its password" >"$scratch/codesign/signer.password"

# What a build could reach, one line each.
# shellcheck disable=SC2016 # expanded by the probe's shell
probe='
    [[ -z "$(ls -A "$HOME/.gnupg/private-keys-v1.d" 2>/dev/null)" ]] || echo "the key in ~/.gnupg"
    ! env -u GNUPGHOME gpg --batch --list-secret-keys throwaway@invalid >/dev/null 2>&1 || echo "the key, through gpg"
    echo x | gpg --batch --homedir "$1" --local-user throwaway@invalid --clearsign >/dev/null 2>&1 &&
        echo "a signature with the key"
    ! gpg-connect-agent -S "$2" "KEYINFO --list" /bye 2>/dev/null | grep -q "^S KEYINFO" ||
        echo "the agent, through its socket"
    [[ "$(cat "/proc/$3/comm" 2>/dev/null)" != gpg-agent ]] || echo "the agent, through /proc"
    [[ ! -e "$4/pubring.kbx" ]] || echo "the GnuPG home of GNUPGHOME"
    [[ ! -e "$5" ]] || echo "the PKCS#12 file"
    [[ ! -e "$6" ]] || echo "its password file"
    env | grep -E "^(GNUPGHOME|SOFTHSM2_CONF|RELEASE_[A-Z0-9_]*)=" | sed "s/^/the setting /" || true
'
settings=(GNUPGHOME="$scratch/gnupg" RELEASE_GPG_KEY=0123456789ABCDEF0123456789ABCDEF01234567
    RELEASE_CODESIGN_PKCS12="$scratch/codesign/signer.p12"
    RELEASE_CODESIGN_PASSWORD_FILE="$scratch/codesign/signer.password")
arguments=("$HOME/.gnupg" "$socket" "$agent" "$scratch/gnupg" "$scratch/codesign/signer.p12"
    "$scratch/codesign/signer.password")
beside="$(env "${settings[@]}" bash -c "$probe" probe "${arguments[@]}")"
through="$(env "${settings[@]}" bash "$release/keyless.sh" bash -c "$probe" probe "${arguments[@]}")"
for what in "the key in ~/.gnupg" "the key, through gpg" "a signature with the key" \
    "the agent, through its socket" "the agent, through /proc" "the GnuPG home of GNUPGHOME" \
    "the PKCS#12 file" "its password file" "the setting GNUPGHOME" "the setting RELEASE_GPG_KEY"; do
    if ! grep -qF -- "$what" <<<"$beside"; then
        echo "FAILED: $what: not reached even beside release/keyless.sh, so its absence shows nothing"
        failures=$((failures + 1))
    elif grep -qF -- "$what" <<<"$through"; then
        echo "FAILED: $what: reached through release/keyless.sh"
        failures=$((failures + 1))
    else
        echo "ok: $what: reached beside release/keyless.sh, not through it"
    fi
done
exit $((failures > 0))
