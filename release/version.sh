#!/usr/bin/env bash
# Prints the version a release is of, once CMakeLists.txt and debian/changelog agree on it;
# otherwise says how they differ, and fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake_version="$(sed -n 's/^project(QuendraFinder VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
# The changelog's first line, "quendra-finder (1.0-1) bookworm; urgency=medium", read
# without dpkg-dev, which not every machine that builds has.
debian_version="$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' debian/changelog)"
version="${debian_version%-*}"
if [[ "$cmake_version" != "$version" ]]; then
    echo "release: the versions disagree: CMakeLists.txt says $cmake_version, debian/changelog $debian_version" >&2
    exit 1
fi
echo "$version"
