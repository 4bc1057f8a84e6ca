#!/usr/bin/env bash
# Prints the Debian mirror this machine's apt sources name for its own release, or says
# that there is none and fails.
set -euo pipefail
. /etc/os-release
mirror="$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' \
    "Codename: $VERSION_CODENAME" 'Label: Debian' | head -n 1)"
if [[ -z "$mirror" ]]; then
    echo "No Debian mirror for $VERSION_CODENAME found in this machine's apt sources." >&2
    exit 1
fi
# Handed on as one word, to tools that split their options at spaces (piuparts' --mirror).
if [[ ! "$mirror" =~ ^[a-z][a-z0-9+]*:[^[:space:]\'\"]+$ ]]; then
    echo "The Debian mirror in this machine's apt sources is not a URI: $(printf %q "$mirror")" >&2
    exit 1
fi
echo "$mirror"
