#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quendra Finder.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh release
exec build/release/quendra-finder
