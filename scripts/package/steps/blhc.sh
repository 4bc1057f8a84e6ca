#!/usr/bin/env bash
# blhc: every hardening flag in the build log, where the compiler ran.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
log="$out/$(basename "$dsc" .dsc)_$host_arch.build"
echo "== blhc: hardening flags in the build log"
# To hand moc the compiler's predefined macros, CMake runs the preprocessor alone on its
# ABI probe (-dM -E), where no hardening flag has any effect.
blhc --all --debian --line-numbers --ignore-line '.* -E .*CMake(C|CXX)CompilerABI\..*' "$log" ||
    fail "blhc found hardening flags missing in Debian $release's build; whole log: $log"
echo "all there"
