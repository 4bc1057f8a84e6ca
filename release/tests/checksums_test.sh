#!/usr/bin/env bash
# SHA256SUMS and its signature as a user checks them, with gpgv and the release's keyring:
# both pass on the release as made; a changed byte in any published file fails
# `sha256sum -c`, and one in SHA256SUMS fails gpgv.
# Usage: checksums_test.sh TREE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
tree="$(cd "$1" && pwd)"
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
cp -a "$tree/." "$copy/"
cd "$copy"
keyring="$(ls ./*-archive-keyring.pgp)"
failures=0
not() { ! "$@"; }
signature_holds() { gpgv --keyring "$keyring" SHA256SUMS.asc SHA256SUMS >/dev/null 2>&1; }
sums_hold() { sha256sum --quiet --strict -c SHA256SUMS >/dev/null 2>&1; }
# Flips the bits of the byte in the middle of `file` (a second call puts it back).
flip_byte() {
    local file="$1" at
    at=$(($(stat -c %s "$file") / 2))
    printf "\\$(printf %03o $((0x$(od -An -tx1 -j "$at" -N1 "$file" | tr -d ' ') ^ 0xff)))" |
        dd of="$file" bs=1 seek="$at" conv=notrunc status=none
}

check "gpgv accepts SHA256SUMS.asc with the release's keyring" signature_holds
check "sha256sum -c passes" sums_hold
unnoticed=()
while read -r file; do
    flip_byte "$file"
    sums_hold && unnoticed+=("$file")
    flip_byte "$file"
done < <(sed 's/^[0-9a-f]*  //' SHA256SUMS)
check "a changed byte in any of its $(wc -l <SHA256SUMS) files fails it${unnoticed:+ (not in: ${unnoticed[*]})}" \
    test "${#unnoticed[@]}" -eq 0
flip_byte SHA256SUMS
check "a changed byte in SHA256SUMS fails gpgv" not signature_holds
exit $((failures > 0))
