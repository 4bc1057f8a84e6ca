#!/usr/bin/env bash
# Makes a root of RELEASE for VARIANT (buildd, minbase) unless it is there, kept in
# build/debian; written under another name, it takes its own only once it is whole. Legs of
# one release share its roots: the first to need one makes it while the others wait.
# Usage: scripts/package/root.sh RELEASE VARIANT
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
release="$1" variant="$2"
root="$(root_path "$release" "$variant")"
part="${root/.tar/.part.tar}"
exec {lock}>"$work/$release-$variant.lock"
flock "$lock"
[[ ! -f "$root" ]] || exit 0
echo "== making a $variant root of Debian $release (once)"
make_root --variant="$variant" "$release" "$part" "$mirror" >"$work/$release-$variant.log" 2>&1 {lock}>&-
if [[ "$part" == *.tar ]]; then
    # sbuild pipes the root into tar, which stops reading at the archive's end marker:
    # padding left after it can meet a closed pipe and fail the build.
    marker="$(tar -tR -f "$part" | grep -E '^block [0-9]+: \*\* (Block of NULs|End of File) \*\*$')" || true
    [[ "$marker" =~ ^block\ ([0-9]+): ]] || fail "No end marker in $part"
    truncate -s $(((BASH_REMATCH[1] + 2) * 512)) "$part"
fi
mv "$part" "$root"
