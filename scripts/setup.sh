#!/usr/bin/env bash
# Installs the Debian packages this project needs (only those missing), and any extra
# ones named after the preset, then configures and builds that CMake preset.
set -euo pipefail
scripts="$(dirname "${BASH_SOURCE[0]}")"

bash "$scripts/install-missing.sh" \
    cmake g++ make \
    libasio-dev libgtest-dev \
    qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-wayland qt6-translations-l10n librsvg2-bin gettext \
    iproute2 dbus-daemon python3-dbusmock dnsmasq-base avahi-daemon \
    "${@:2}"

source_dir="$(cd "$scripts/.." && pwd)"
preset="$1"
cmake --preset "$preset" -S "$source_dir" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
