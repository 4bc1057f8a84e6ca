#!/usr/bin/env bash
# What scripts/release.sh refuses, each with one sentence that says why, in a clone of this
# commit: a work tree that is not clean, versions that disagree, missing keys, and a leg that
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
# Runs the release with `environment` (name=value...) and `arguments`, and checks that it
# fails, says `reason`, and leaves dist as it was.
refused() {
    local what="$1" reason="$2" status=0
    shift 2
    env -u RELEASE_GPG_KEY -u RELEASE_CODESIGN_PKCS12 -u RELEASE_CODESIGN_PKCS11_URI \
        scripts/release.sh "$@" >"$scratch/said" 2>&1 || status=$?
    if ((status != 0)) && grep -q "$reason" "$scratch/said" &&
        [[ "$(cat dist/SHA256SUMS)" == "the earlier release" ]] && [[ -z "$(ls -A dist | grep -v SHA256SUMS)" ]] &&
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

refused "no keys, and not a test release" "missing keys or settings: RELEASE_GPG_KEY" \
    --base-url https://downloads.example.com/quendra-finder

sed -i 's/^project(QuendraFinder VERSION [0-9.]*/project(QuendraFinder VERSION 9.9/' CMakeLists.txt
git commit -q -am "another version"
refused "versions that disagree" "the versions disagree: CMakeLists.txt says 9.9" --test
git reset -q --hard HEAD~1

refused "a leg that fails" "nothing is published" --test no-such-release
exit $((failures > 0))
