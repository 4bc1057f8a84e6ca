#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quendra Finder.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh release
echo "The window is not built yet: only the discovery engine and its tests exist so far." >&2
exit 1
