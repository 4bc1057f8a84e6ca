#!/usr/bin/env bash
# Installs the named Debian packages that are not installed yet (with sudo when not root).
# With --depends DEPENDENCIES first (a list as debian/control writes one, with versions,
# architectures and build profiles), it installs what of it is missing too (apt-get
# satisfy), once the named packages are in: dpkg-checkbuilddeps, which tells, is dpkg-dev's.
# The scripts of one checkout install one at a time, since they run side by side and apt
# does not wait for another apt-get update. The lock is this shell's alone: a service that
# an installation starts would keep it, had it been handed on.
set -euo pipefail
lock="$(dirname "${BASH_SOURCE[0]}")/../build/.install.lock"
mkdir -p "$(dirname "$lock")"
exec 8>"$lock"
flock 8

depends=
if [[ "${1:-}" == --depends ]]; then
    depends="$2"
    shift 2
fi
sudo=()
((EUID == 0)) || sudo=(sudo)
updated=false
# Waits for another installation to finish rather than failing on its lock. The frontend
# is set by env, after sudo, whose env_reset would drop it: a question would stop the run,
# or wait on a terminal.
apt_get() {
    $updated || "${sudo[@]}" apt-get update -q 8>&-
    updated=true
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends \
        -o DPkg::Lock::Timeout=600 "$@" 8>&-
}

missing=()
for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt_get install "${missing[@]}"
fi
if [[ -n "$depends" ]] && ! dpkg-checkbuilddeps -d "$depends" /dev/null 2>/dev/null; then
    echo "Installing what is missing of: $depends"
    apt_get satisfy "$depends"
fi
