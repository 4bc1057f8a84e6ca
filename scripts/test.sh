#!/usr/bin/env bash
# Installs what is missing, builds, and runs the test suite: by default the debug build
# (preset dev); name other presets to run theirs too, e.g. `scripts/test.sh dev asan tsan`.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
for preset in "${@:-dev}"; do
    echo "== tests: $preset"
    bash scripts/setup.sh "$preset"
    ctest --preset "$preset"
done
