#!/usr/bin/env bash
# Fails when the program imports a DLL that Windows 10 does not ship, such as MinGW's
# libstdc++-6.dll or libwinpthread-1.dll. OBJDUMP is MinGW's objdump.
set -euo pipefail
windows_own='^(advapi32|comctl32|gdi32|iphlpapi|kernel32|msvcrt|ole32|oleaut32|shell32|user32|uxtheme|ws2_32|mswsock)\.dll$'
imports="$("${OBJDUMP:-x86_64-w64-mingw32-objdump}" -p "$1" | sed -n 's/^\s*DLL Name: //p')"
foreign="$(tr '[:upper:]' '[:lower:]' <<<"$imports" | grep -Ev "$windows_own" || true)"
echo "$(basename "$1") imports:" $imports
if [[ -n "$foreign" ]]; then
    echo "not Windows' own:" $foreign
    exit 1
fi
