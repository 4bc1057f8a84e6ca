#!/usr/bin/env bash
# Fetches Debian RELEASE's InRelease (RELEASE a codename, or a suite: stable) from MIRROR with
# apt's own downloader, given apt's options (-o NAME=VALUE ...), verifies it as apt does
# against Debian's archive keyring, and writes the Release text it signs to OUT. A file that
# is not signed by a key of that keyring, is another release's, or whose fields the callers
# read have another form than Debian's, is refused and nothing is written: what a mirror, or
# anyone between it and this machine, sends is data, and is read only once it is Debian's.
# DEBIAN_ARCHIVE_KEYRING names another keyring (a test's).
# Usage: scripts/debian-release.sh MIRROR RELEASE OUT [APT_OPTION...]
set -euo pipefail
mirror="$1" release="$2" out="$3"
shift 3
fail() {
    echo "Debian $release's InRelease from $mirror: $*" >&2
    exit 1
}
[[ "$release" =~ ^[a-z][a-z0-9-]*$ ]] || fail "not a name of a Debian release"
keyring="${DEBIAN_ARCHIVE_KEYRING:-}"
if [[ -z "$keyring" ]]; then
    # Debian 13's keyring package ships its keys as .pgp, and Debian 12's as .gpg.
    for keyring in /usr/share/keyrings/debian-archive-keyring.{pgp,gpg} ""; do
        [[ ! -f "$keyring" ]] || break
    done
    [[ -n "$keyring" ]] || fail "no Debian archive keyring here: install debian-archive-keyring"
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
sandbox=()
((EUID != 0)) || sandbox=(-o APT::Sandbox::User=root)
/usr/lib/apt/apt-helper "$@" "${sandbox[@]}" download-file "${mirror%/}/dists/$release/InRelease" \
    "$scratch/InRelease" >/dev/null || fail "could not be fetched"

# One signed message and nothing around it, as apt takes it.
[[ "$(head -n 1 "$scratch/InRelease")" == "-----BEGIN PGP SIGNED MESSAGE-----" &&
    "$(tail -n 1 "$scratch/InRelease")" == "-----END PGP SIGNATURE-----" &&
    "$(grep -c '^-----BEGIN PGP SIGNED MESSAGE-----$' "$scratch/InRelease")" == 1 &&
    "$(grep -c '^-----BEGIN PGP SIGNATURE-----$' "$scratch/InRelease")" == 1 ]] ||
    fail "not one signed message"
# As apt: good where at least one signature is good, made by a key of the keyring, and none
# is bad. A signature by a key that this machine's keyring does not hold yet (a newer release's)
# counts for nothing either way.
gpgv --keyring "$keyring" --status-fd 3 --output "$scratch/Release" "$scratch/InRelease" \
    3>"$scratch/status" >/dev/null 2>&1 || true
grep -q '^\[GNUPG:\] VALIDSIG ' "$scratch/status" &&
    ! grep -qE '^\[GNUPG:\] (BADSIG|EXPKEYSIG|REVKEYSIG|EXPSIG) ' "$scratch/status" ||
    fail "not signed by a key of $keyring"

# The fields package.sh reads, each of the form Debian gives it.
field() { sed -n "s/^$1: //p" "$scratch/Release"; }
suite="$(field Suite)" codename="$(field Codename)" version="$(field Version)"
[[ "$suite" == "$release" || "$codename" == "$release" ]] ||
    fail "it is the Release of $(printf %q "$codename") ($(printf %q "$suite")), not of $release"
[[ "$suite" =~ ^[a-z-]+$ && "$codename" =~ ^[a-z-]+$ ]] || fail "its Suite or Codename is not a name"
[[ -z "$version" || "$version" =~ ^[0-9]+(\.[0-9]+)*$ ]] ||
    fail "its Version is not a number: $(printf %q "$version")"
# Stable's gives the number of the releases under development.
[[ "$release" != stable || -n "$version" ]] || fail "it gives no Version"
mv "$scratch/Release" "$out"
