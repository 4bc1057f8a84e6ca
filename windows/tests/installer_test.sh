#!/usr/bin/env bash
# The installer under Wine, as an administrator would use it: refused on a Windows too old
# for the program; a silent install of an older version, then of this one over it, which
# must replace it in place; the installed program starts and shows its window; a silent
# removal leaves nothing behind. Run by ctest within scripts/windows.sh, with WINEPREFIX
# (made to say it is Windows 10) and DISPLAY set.
# Usage: installer_test.sh INSTALLER.msi MAKE_PACKAGES PROGRAM.exe ICON.ico WXS
set -euo pipefail
msi="$1" make_packages="$2" program="$3" icon="$4" wxs="$5"
older="$(mktemp -d)"
trap 'rm -rf "$older"' EXIT
failures=0
not() { ! "$@"; }
check() {
    if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

drive="$WINEPREFIX/drive_c"
folder="$drive/Program Files/Quendra Finder"
# Windows puts a machine-wide shortcut into every user's Start menu; Wine puts it into the
# installing user's.
shortcuts=("$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Quendra Finder.lnk"
    "$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quendra Finder.lnk")
has_shortcut() { [[ -f "${shortcuts[0]}" || -f "${shortcuts[1]}" ]]; }
shows_window() { timeout 60 xdotool search --sync --name '^Quendra Finder$' >/dev/null; }
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
product_code() { msiinfo export "$1" Property | sed -n 's/^ProductCode\t//p' | tr -d '\r'; }
# Under Wine, a query right after an install has come back empty once in many runs, the
# value being there: an empty answer is asked again, up to three times.
registry_value() {
    local value
    for _ in 1 2 3; do
        value="$(wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
            awk -v name="$2" '$1 == name { $1 = $2 = ""; sub(/^ +/, ""); print }')"
        [[ -z "$value" ]] || break
        sleep 1
    done
    echo "$value"
}
names_version() {
    local named
    named="$(registry_value "$uninstall\\$new_code" DisplayVersion)"
    [[ "$named" == "$version" ]] || { echo "    it names \"$named\""; return 1; }
}
registered() { wine reg query "$uninstall\\$1" >/dev/null 2>&1; }
msiexec() { wine msiexec "$@"; wineserver -w; }

# The same program, packaged as version 0.9.
/usr/bin/python3 "$make_packages" 0.9 "Quendra Finder maintainers" www.quendra.example \
    "$program" "$icon" "$wxs" "$older" >/dev/null
old_msi="$older/quendra-finder-0.9-x64.msi"
old_code="$(product_code "$old_msi")"
new_code="$(product_code "$msi")"
version="$(msiinfo export "$msi" Property | sed -n 's/^ProductVersion\t//p' | tr -d '\r')"

# On Windows 10 version 1803, the installer stops and says why.
current='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
build="$(registry_value "$current" CurrentBuildNumber)"
wine reg add "$current" /v CurrentBuildNumber /d 17134 /f >/dev/null 2>&1
refused=0
wine msiexec /i "$(winepath -w "$msi")" /qn || refused=$?
wineserver -w
wine reg add "$current" /v CurrentBuildNumber /d "$build" /f >/dev/null 2>&1
check "on Windows 10 version 1803 it fails" test "$refused" -ne 0
check "and installs nothing" test ! -e "$folder"
# Wine logs no launch condition's message; Windows shows it, and logs it.
check "its message names the Windows it needs" \
    grep -q "needs Windows 10 version 1809 or later" <(msiinfo export "$msi" LaunchCondition)

msiexec /i "$(winepath -w "$old_msi")" /qn
check "0.9 installs into Program Files" test -f "$folder/quendra-finder.exe"
check "0.9 is listed among the installed apps" registered "$old_code"

msiexec /i "$(winepath -w "$msi")" /qn
check "$version replaces 0.9: 0.9 is no longer listed" not registered "$old_code"
check "$version is listed" registered "$new_code"
check "its entry names its version" names_version
check "its entry names its publisher" test "$(registry_value "$uninstall\\$new_code" Publisher)" = "Quendra Finder maintainers"
# Installed apps take the icon of an installer's product from the Installer's own folder.
check "its entry has the program's icon" test -s "$drive/windows/Installer/$new_code/QuendraFinder.ico"
check "its entry removes it with msiexec" test "$(registry_value "$uninstall\\$new_code" UninstallString)" = "MsiExec.exe /X$new_code"
check "the program is in Program Files" cmp -s "$program" "$folder/quendra-finder.exe"
check "the Start menu has its shortcut" has_shortcut

wine "$folder/quendra-finder.exe" >/dev/null 2>&1 &
started=$!
check "the installed program shows its window" shows_window
kill "$started" 2>/dev/null || true
wineserver -k || true

msiexec /x "$(winepath -w "$msi")" /qn
check "removal takes the program and its folder" test ! -e "$folder"
check "removal takes the shortcut" not has_shortcut
check "removal takes the installed apps entry" not registered "$new_code"
check "no registry key of its own is left" not grep -qi quendra "$WINEPREFIX/system.reg"

echo "$failures failed"
((failures == 0))
