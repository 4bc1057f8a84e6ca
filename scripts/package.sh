#!/usr/bin/env bash
# Builds the Debian package and prints its path; everything else goes to stderr.
# Installs what building and packaging need (only what is missing).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh package dpkg-dev file >&2
rm -f build/package/*.deb
(cd build/package && cpack >&2)
ls "$PWD"/build/package/*.deb
