#!/usr/bin/env bash
# Installs the Debian packages this project needs (only those missing): the build
# dependencies debian/control names, what a developer runs besides, and any extra ones
# named after the preset; then configures and builds that CMake preset.
set -euo pipefail
scripts="$(dirname "${BASH_SOURCE[0]}")"
source_dir="$(cd "$scripts/.." && pwd)"

# debian/control's build dependencies, one a line, less the packaging's own tools
# (debhelper), which the program's build does not use: Debian 12's debhelper 13.11 has no
# compatibility level 14, which the file asks for unstable.
depends=""
while IFS= read -r line; do
    line="${line# }"
    [[ "$line" != debhelper-compat* && "$line" != dh-sequence-* ]] || continue
    depends+="${depends:+ }$line"
done < <(sed -n '/^Build-Depends:/,/^[^ ]/s/^ //p' "$source_dir/debian/control")
depends="${depends%,}"

# Beside them: the compilers (build-essential's in a package build), the window's Wayland
# plugin (which the package recommends) and the mDNS responder the names' tests start where
# they can.
bash "$scripts/install-missing.sh" --depends "$depends" \
    dpkg-dev g++ make qt6-wayland avahi-daemon \
    "${@:2}"

preset="$1"
cmake --preset "$preset" -S "$source_dir" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
