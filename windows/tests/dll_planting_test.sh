#!/usr/bin/env bash
# A copy of the program in a folder of DLLs planted under the names of those it, or
# Windows' own DLLs on its behalf, loads by name; Wine told to take a DLL from beside the
# program first, as Windows does for every DLL but its KnownDLLs. None of them may run, and
# the program must still show its window. version.dll is left out: Wine's own core DLLs
# load it before the program's first line runs, where Windows takes it from its KnownDLLs'
# imports. A control program that does not limit where DLLs are looked for shows that a
# planted DLL is seen when it runs. Run by ctest within scripts/windows.sh, with WINEPREFIX
# and DISPLAY set.
# Usage: dll_planting_test.sh PROGRAM.exe PLANTED.dll CONTROL.exe
set -euo pipefail
program="$1" planted="$2" control="$3"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
names=(comctl32 uxtheme iphlpapi dwmapi oleacc)
for name in "${names[@]}"; do cp "$planted" "$folder/$name.dll"; done
cp "$program" "$folder/quendra-finder.exe"
cp "$control" "$folder/control.exe"
overrides="$(IFS=,; echo "${names[*]}")=n,b"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}$overrides"
cd "$folder"
failures=0

wine control.exe || true
if [[ -e uxtheme.dll.ran ]]; then
    echo "ok: the control program ran the uxtheme.dll beside it"
    rm uxtheme.dll.ran
else
    echo "FAILED: the control program did not run the uxtheme.dll beside it: this test sees nothing"
    failures=$((failures + 1))
fi

wine quendra-finder.exe >/dev/null 2>&1 &
started=$!
if timeout 60 xdotool search --sync --name '^Quendra Finder$' >/dev/null; then
    echo "ok: the program shows its window"
    sleep 2 # time to paint, and to load what painting needs
else
    echo "FAILED: the program shows no window"
    failures=$((failures + 1))
fi
kill "$started" 2>/dev/null || true
wineserver -k 2>/dev/null || true
for name in "${names[@]}"; do
    if [[ -e "$name.dll.ran" ]]; then
        echo "FAILED: the program ran the $name.dll beside it"
        failures=$((failures + 1))
    else
        echo "ok: the $name.dll beside the program did not run"
    fi
done
((failures == 0))
