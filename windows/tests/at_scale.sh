#!/usr/bin/env bash
# Runs a test program under Wine with the display at another scale, as Windows' own setting
# would set it: PERCENT of 96 dots per inch in Wine's LogPixels (144 for 150 %). The setting
# goes back to what it was when the program ends.
# Usage: at_scale.sh PERCENT PROGRAM [ARGUMENT...]
set -euo pipefail
percent="$1"
shift
key='HKCU\Control Panel\Desktop'
wine reg add "$key" /v LogPixels /t REG_DWORD /d $((96 * percent / 100)) /f >/dev/null 2>&1
trap 'wine reg delete "$key" /v LogPixels /f >/dev/null 2>&1 || true' EXIT
wine "$@"
