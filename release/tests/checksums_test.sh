#!/usr/bin/env bash
# SHA256SUMS and its signature as a user checks them, with the release's keyring: gpgv (as
# on Debian 12) and sqv (as on Debian 13) accept the signature and `sha256sum -c` passes on
# the release as made; the sums list every file of the tree, so that a changed byte in any
# file fails `sha256sum -c`, and one in SHA256SUMS or its signature fails both verifiers,
# each for that reason.
# Usage: checksums_test.sh TREE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
tree="$(cd "$1" && pwd)"
copy="$(mktemp -d)" said="$(mktemp)"
trap 'rm -rf "$copy" "$said"' EXIT
cp -a "$tree/." "$copy/"
cd "$copy"
keyring="$(ls ./*-archive-keyring.pgp)"
failures=0
gpgv_accepts() { gpgv --status-fd 1 --keyring "$keyring" SHA256SUMS.asc SHA256SUMS >"$said" 2>&1; }
sqv_accepts() { sqv --keyring "$keyring" SHA256SUMS.asc SHA256SUMS >"$said" 2>&1; }
# Refused for the reason given, not for any failure: a missing key or file would fail too.
gpgv_says() { ! gpgv_accepts && grep -qE "^\[GNUPG:\] ($1) " "$said"; }
sqv_says() { ! sqv_accepts && grep -qE "$1" "$said"; }
sums_hold() { sha256sum --quiet --strict -c SHA256SUMS >/dev/null 2>&1; }
# Flips the bits of the byte in the middle of `file` (a second call puts it back).
flip_byte() {
    local file="$1" at
    at=$(($(stat -c %s "$file") / 2))
    printf "\\$(printf %03o $((0x$(od -An -tx1 -j "$at" -N1 "$file" | tr -d ' ') ^ 0xff)))" |
        dd of="$file" bs=1 seek="$at" conv=notrunc status=none
}

check "gpgv accepts SHA256SUMS.asc with the release's keyring" gpgv_accepts
check "sqv accepts SHA256SUMS.asc with the release's keyring" sqv_accepts
check "sha256sum -c passes" sums_hold
# Every file of the tree, listed or not, but the sums and their signature.
unnoticed=()
files=0
while read -r file; do
    files=$((files + 1))
    flip_byte "$file"
    sums_hold && unnoticed+=("$file")
    flip_byte "$file"
done < <(find . -type f ! -name 'SHA256SUMS*' -printf '%P\n')
check "a changed byte in any of the tree's $files files fails sha256sum -c${unnoticed:+ (not in: ${unnoticed[*]})}" \
    test "${#unnoticed[@]}" -eq 0
flip_byte SHA256SUMS
check "a changed byte in SHA256SUMS fails gpgv: BADSIG" gpgv_says BADSIG
check "a changed byte in SHA256SUMS fails sqv: Message has been manipulated" sqv_says "Message has been manipulated"
flip_byte SHA256SUMS
# The middle of the armour: what is left holds no signature.
flip_byte SHA256SUMS.asc
check "a changed byte in SHA256SUMS.asc fails gpgv: no signature in it" gpgv_says "NODATA|BADSIG"
check "a changed byte in SHA256SUMS.asc fails sqv: no signature in it" sqv_says "Invalid ASCII Armor|manipulated"
flip_byte SHA256SUMS.asc
exit $((failures > 0))
