#!/usr/bin/env bash
# Re-signing a release without a build, as after a key was extended or for a new base URL:
# `scripts/release.sh sign` over a copy of the release made anew its indices, sums and
# source files, with the new base URL, while every package and download keeps its bytes,
# and the result passes the release's checks.
# Usage: resign_test.sh TREE   (after scripts/release.sh --test)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tree="$(cd "$1" && pwd)"
scratch="$(mktemp -d "$source_dir/build/.resign-test.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
failures=0
downloads() { (cd "$1" && find debian/pool windows -type f -printf '%P ' -exec sha256sum {} \; | LC_ALL=C sort); }

cp -a "$tree" "$scratch/release"
new_url=https://mirror.example.org/quendra-finder
before="$(downloads "$scratch/release")"
signed_at="$(stat -c %Y "$scratch/release/SHA256SUMS.asc")"
sleep 1
status=0
"$source_dir/scripts/release.sh" sign --test --unsigned "$scratch/nothing-built" --base-url "$new_url" \
    --output "$scratch/release" >"$scratch/said" 2>&1 || status=$?
check "scripts/release.sh sign re-signs the release without a build" test "$status" -eq 0
((status == 0)) || tail -n 20 "$scratch/said"
check "no package or download changed" test "$before" == "$(downloads "$scratch/release")"
check "the sums are signed anew" test "$(stat -c %Y "$scratch/release/SHA256SUMS.asc")" -gt "$signed_at"
check "the source files name the new base URL" grep -q "^URIs: $new_url/debian$" \
    "$(ls "$scratch"/release/debian/*/quendra-finder.sources | head -n 1)"
exit $((failures > 0))
