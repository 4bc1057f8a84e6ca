#!/usr/bin/env bash
# scripts/debian-release.sh, through which scripts/package.sh reads each Debian release's
# Release file from the mirror: it takes Debian's own InRelease, and refuses one that
# Debian's keys did not sign, or that is not the release asked for, or whose fields are not
# of Debian's form, running nothing that is in them. The mirror is a folder (file: URIs,
# which apt's downloader fetches as it fetches http:), never a real one. Debian's own InRelease
# is this machine's copy, in apt's lists.
# Usage: debian_release_test.sh
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'GNUPGHOME="$scratch/gnupg" gpgconf --kill gpg-agent 2>/dev/null || true
    rm -rf "$scratch"' EXIT
failures=0
. /etc/os-release

# A throwaway key, and a keyring of it alone, for the cases that only a trusted key could
# make: these show that what the fields hold is refused for itself.
mkdir -m 700 "$scratch/gnupg"
export GNUPGHOME="$scratch/gnupg"
gpg --batch --quiet --passphrase '' --quick-generate-key "Throwaway <throwaway@invalid>" ed25519 sign 1d 2>/dev/null
gpg --batch --export >"$scratch/throwaway.pgp"
planted="$scratch/planted"

debian_in_release="$(ls /var/lib/apt/lists/*_dists_"${VERSION_CODENAME}"_InRelease 2>/dev/null | head -n 1 || true)"
# Release text for `release`: Debian's own, or one of its own with `version`.
release_text() {
    if [[ -n "$debian_in_release" ]]; then
        gpgv --keyring "$(ls /usr/share/keyrings/debian-archive-keyring.{pgp,gpg} 2>/dev/null | head -n 1)" \
            --output - "$debian_in_release" 2>/dev/null
    else
        printf 'Origin: Debian\nSuite: stable\nCodename: %s\nVersion: 12.9\n' "$VERSION_CODENAME"
    fi
}
throwaway_signed() { gpg --batch --quiet --clearsign; }
# Each case: what it is, whether it is taken, the keyring (debian or throwaway), and the
# command that writes the InRelease the mirror serves.
debian_own() { cat "$debian_in_release"; }
debian_altered() { sed 's/^Label: Debian$/Label: Elsewhere/' "$debian_in_release"; }
signed_by_another() { release_text | throwaway_signed; }
trusted() { release_text | throwaway_signed; }
expression_version() {
    release_text | awk -v version="failures[\$(touch $planted)]" '/^Version: / { $0 = "Version: " version } { print }' |
        throwaway_signed
}
another_release() { release_text | sed 's/^Codename: .*/Codename: elsewhere/; s/^Suite: .*/Suite: elsewhere/' | throwaway_signed; }
text_after_signature() { trusted && echo "Version: 99"; }
two_messages() { trusted && trusted; }
cases=(
    "Debian's own InRelease|taken|debian|debian_own"
    "Debian's own InRelease, its text altered|refused|debian|debian_altered"
    "an InRelease signed by a key not Debian's|refused|debian|signed_by_another"
    "an InRelease signed by a trusted key|taken|throwaway|trusted"
    "a Version that is an expression|refused|throwaway|expression_version"
    "another release's InRelease|refused|throwaway|another_release"
    "text after the signature|refused|throwaway|text_after_signature"
    "two signed messages|refused|throwaway|two_messages"
)
for case in "${cases[@]}"; do
    IFS='|' read -r what expected keyring make <<<"$case"
    if [[ -z "$debian_in_release" && "$make" == debian_* ]]; then
        echo "skipped: $what: this machine's apt lists hold no InRelease of Debian $VERSION_CODENAME"
        continue
    fi
    rm -rf "$scratch/mirror" "$scratch/Release" "$planted"
    mkdir -p "$scratch/mirror/dists/$VERSION_CODENAME"
    "$make" >"$scratch/mirror/dists/$VERSION_CODENAME/InRelease"
    trusting=()
    [[ "$keyring" == debian ]] || trusting=(DEBIAN_ARCHIVE_KEYRING="$scratch/throwaway.pgp")
    status=0
    env "${trusting[@]}" bash "$source_dir/scripts/debian-release.sh" "file://$scratch/mirror" \
        "$VERSION_CODENAME" "$scratch/Release" >"$scratch/said" 2>&1 || status=$?
    if [[ -e "$planted" ]]; then
        said="the command in its field ran"
    elif [[ "$expected" == taken ]]; then
        said="$( ((status == 0)) && cmp -s <(release_text) "$scratch/Release" || echo "not taken as it is")"
    else
        said="$( ((status != 0)) && [[ ! -e "$scratch/Release" ]] || echo "not refused")"
    fi
    if [[ -z "$said" ]]; then
        echo "ok: $what: $expected$( ((status == 0)) || echo " ($(tail -n 1 "$scratch/said"))")"
    else
        echo "FAILED: $what: $said:"
        cat "$scratch/said"
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
