#!/usr/bin/env bash
# The Windows files of a test release as their users and rebuilders meet them:
#   - a rebuild of the unsigned program from the same commit (UNSIGNED_PROGRAM, built apart
#     by scripts/windows.sh), with the published signature attached, is the program in the
#     .zip and in the installer; the .zip made from it is the published one, and so is the
#     installer made from it, once its published signature is attached;
#   - the signed installer installs, upgrades an older version, starts the program and
#     removes it again, under Wine (windows/tests/installer_test.sh), in a private network
#     namespace.
# Usage: windows_test.sh TREE UNSIGNED_PROGRAM   (after scripts/release.sh --test and
# scripts/windows.sh, whose build and Wine prefix it uses)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
tree="$(realpath "$1")" unsigned="$(realpath "$2")"
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

version="$(bash "$(dirname "${BASH_SOURCE[0]}")/../version.sh")"
windows="$tree/windows/$version"
msi="$windows/quendra-finder-$version-x64.msi"
archive="$windows/quendra-finder-$version-x64.zip"

attach() {
    osslsigncode attach-signature -sigin "$1" -in "$2" -out "$3" >/dev/null 2>&1 || true
}
mkdir "$scratch/zip" "$scratch/msi" "$scratch/rebuilt"
/usr/bin/python3 -m zipfile -e "$archive" "$scratch/zip"
(cd "$scratch/msi" && msiextract "$msi" >/dev/null)
attach "$windows/quendra-finder-$version-x64.exe.sig" "$unsigned" "$scratch/quendra-finder.exe"
check "the rebuilt program with the published signature is the .zip's" \
    cmp -s "$scratch/quendra-finder.exe" "$scratch/zip/Quendra Finder/quendra-finder.exe"
check "and the installer's" cmp -s "$scratch/quendra-finder.exe" "$(find "$scratch/msi" -name quendra-finder.exe)"
publisher="$(sed -n 's/^set(publisher "\(.*\)")$/\1/p' windows/CMakeLists.txt)"
website="$(sed -n 's/^QUENDRA_MAKER_WEBSITE:STRING=//p' "$(dirname "$unsigned")/../CMakeCache.txt")"
/usr/bin/python3 windows/make_packages.py "$version" "$publisher" "$website" \
    "$scratch/quendra-finder.exe" build/windows/windows/quendra-finder.ico windows/quendra-finder.wxs \
    "$scratch/rebuilt"
attach "$msi.sig" "$scratch/rebuilt/$(basename "$msi")" "$scratch/signed.msi"
check "the installer made from it, with the published signature, is the published installer" \
    cmp -s "$scratch/signed.msi" "$msi"
check "the .zip made from it is the published .zip" cmp -s "$scratch/rebuilt/$(basename "$archive")" "$archive"

echo "== the signed installer under Wine"
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
if ((EUID == 0)); then isolate=(unshare -n); else isolate=(unshare -rn); fi
check "it installs, upgrades, starts and removes the program" \
    "${isolate[@]}" bash windows/tests/wine_session.sh bash windows/tests/installer_test.sh \
    "$msi" windows/make_packages.py "$scratch/zip/Quendra Finder/quendra-finder.exe" \
    build/windows/windows/quendra-finder.ico windows/quendra-finder.wxs
exit $((failures > 0))
