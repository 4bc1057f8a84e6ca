#!/usr/bin/env bash
# Installs what is missing, builds, and runs the test suite: by default the debug build
# (preset dev); name other presets to run theirs too, e.g. `scripts/test.sh dev asan tsan`.
# After each, it lists every test and test function that skipped, with its reason.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
for preset in "${@:-dev}"; do
    echo "== tests: $preset"
    bash scripts/setup.sh "$preset"
    status=0
    ctest --preset "$preset" || status=$?
    skipped="$(awk -f scripts/skipped-tests.awk "build/$preset/Testing/Temporary/LastTest.log")"
    if [[ -n "$skipped" ]]; then
        echo "Skipped in $preset, each with its reason:"
        echo "$skipped"
    else
        echo "Nothing skipped in $preset."
    fi
    ((status == 0)) || exit "$status"
done
