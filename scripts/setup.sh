#!/usr/bin/env bash
# Installs the Debian packages this project needs (only those missing), and any extra
# ones named after the preset, then configures and builds that CMake preset.
set -euo pipefail

packages=(
    cmake g++ make
    libasio-dev libgtest-dev
    qt6-base-dev qt6-wayland qt6-translations-l10n librsvg2-bin
    iproute2
    "${@:2}"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="$1"
cmake --preset "$preset" -S "$source_dir" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
