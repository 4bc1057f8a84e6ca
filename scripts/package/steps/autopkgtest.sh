#!/usr/bin/env bash
# autopkgtest, which sbuild ran once it built the package (steps/build.sh): what each test
# said, and the summary.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
echo "== autopkgtest on a fresh minimal Debian $release"
for said in "$out"/autopkgtest/*-stdout; do
    echo "-- $(basename "$said" -stdout):"
    cat "$said"
done
cat "$out/autopkgtest/summary"
