#!/usr/bin/env bash
# piuparts, which sbuild ran once it built the package (steps/build.sh): what it found.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
echo "== piuparts on a fresh minimal Debian $release: installed and purged"
grep -E '^[0-9]+m[0-9.]+s INFO: PASS: ' "$out/$(basename "$dsc" .dsc)_$host_arch.build"
