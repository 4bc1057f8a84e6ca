#!/usr/bin/env bash
# Fails when the program imports at its start a DLL that is not one of Windows' KnownDLLs,
# which Windows always takes from System32: any other it would first look for beside the
# program, where anyone may have put a DLL of that name. Every other DLL the program names
# (loaded on first use, from System32 only) must be one Windows ships. No MinGW runtime
# either. OBJDUMP is MinGW's objdump.
set -euo pipefail
known_dlls='^(advapi32|clbcatq|combase|comdlg32|coml2|difxapi|gdi32|gdiplus|imagehlp|imm32|kernel32|msctf|msvcrt|normaliz|nsi|ole32|oleaut32|psapi|rpcrt4|sechost|setupapi|shcore|shell32|shlwapi|user32|wldap32|ws2_32)\.dll$'
loaded_from_system32='^(comctl32|iphlpapi|uxtheme)\.dll$'
lower() { tr '[:upper:]' '[:lower:]' | sort -u; }
imports="$("${OBJDUMP:-x86_64-w64-mingw32-objdump}" -p "$1" | sed -n 's/^\s*DLL Name: //p' | lower)"
named="$(strings -a "$1" | grep -iE '^[a-z0-9_.-]+\.dll$' | lower)"
echo "$(basename "$1") imports:" $imports
echo "and names:" $named
status=0
if foreign="$(grep -Ev "$known_dlls" <<<"$imports")"; then
    echo "imported at the start, but no KnownDLL:" $foreign
    status=1
fi
if foreign="$(grep -Ev "$known_dlls|$loaded_from_system32" <<<"$named")"; then
    echo "named, but not one Windows ships in System32:" $foreign
    status=1
fi
exit "$status"
