#!/usr/bin/env bash
# Checks the built program as blhc and hardening-check check a Debian package: loaded at a
# random address anywhere in 64 bits (ASLR with high entropy, and the relocations that it
# needs), data never executable (DEP), the stack protector linked in, and the program's own
# code calling the checked buffer functions that only _FORTIFY_SOURCE puts in (libssp, linked
# in either way, holds them all). OBJDUMP and NM are MinGW's.
# Usage: check-hardening.sh PROGRAM LIBRARY...   (the static libraries of its own code)
set -euo pipefail
headers="$("${OBJDUMP:-x86_64-w64-mingw32-objdump}" -p -h "$1")"
text="$(strings -a "$1")"
called="$("${NM:-x86_64-w64-mingw32-nm}" -u "${@:2}" | awk '$1 == "U" { print $2 }')"
failures=0
check() {
    if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
has() { grep -qE "$1" <<<"$headers"; }
says() { grep -qF "$1" <<<"$text"; }
# One reader, not a pipe into grep -q, whose early exit would fail the pipe (pipefail).
calls() { awk -v pattern="$1" '!/^__stack_chk_/ && $0 ~ pattern { found = 1 } END { exit !found }' <<<"$called"; }
check "ASLR (DYNAMIC_BASE)" has '^\s+DYNAMIC_BASE$'
check "ASLR with high entropy (HIGH_ENTROPY_VA)" has '^\s+HIGH_ENTROPY_VA$'
check "relocations, without which Windows cannot move it" has '^\s*[0-9]+ \.reloc '
check "DEP (NX_COMPAT)" has '^\s+NX_COMPAT$'
check "stack protector (-fstack-protector-strong)" says '*** stack smashing detected ***'
check "checked buffer functions (_FORTIFY_SOURCE), such as __memcpy_chk" calls '^__[a-z0-9_]+_chk$'
((failures == 0))
