#!/usr/bin/env bash
# Prints the version a release is of, once CMakeLists.txt and debian/changelog agree on it;
# otherwise says how they differ, and fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake_version="$(sed -n 's/^project(QuendraFinder VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
source scripts/common.sh
fail_prefix="release: "
debian_version="$(changelog_version)"
version="${debian_version%-*}"
if [[ "$cmake_version" != "$version" ]]; then
    echo "release: the versions disagree: CMakeLists.txt says $cmake_version, debian/changelog $debian_version" >&2
    exit 1
fi
echo "$version"
