#!/usr/bin/env bash
# reprotest: the release's reprotest builds the source package again, in a fresh root of the
# release, under conditions other than sbuild's (time, user, umask, locale, time zone, build
# path, number of CPUs, kernel, ...), and its .debs must be sbuild's, byte for byte.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
. /etc/os-release
source "$checkout/scripts/package/releases/$VERSION_CODENAME.sh"
check="$out/reprotest"
mkdir -p "$check/control/source-root"
cp "$out"/*.deb "$check/control/source-root/"
# fileordering needs FUSE, which a user namespace does not offer.
export variations="+all,-fileordering,user_group.available+=builder:builder,domain_host.use_sudo=1"
export dsc_name="${dsc##*/}"
echo "== reprotest: building $dsc_name again under other conditions ($variations)"
include="reprotest,diffoscope-minimal,faketime,sudo,locales-all"
for package in "${machine_buildd_root_lacks[@]}"; do
    include+=",$package"
done
sources=("$dsc" "$out"/*.orig.tar.* "$out"/*.debian.tar.*)
hook="$checkout/scripts/package/hooks/reprotest.sh"
make_root --compiling --variant=buildd --include="$include" \
    --customize-hook="copy-in ${sources[*]} $check/control $hook /srv" \
    --customize-hook="$hook" \
    --customize-hook="sync-out /srv/result $check" \
    "$release" /dev/null "$mirror" >"$check/mmdebstrap.log" 2>&1 || true
# The status reprotest left says how it went; without one, its root was not made.
if [[ ! -f "$check/status" ]]; then
    tail -n 40 "$check/mmdebstrap.log"
    unbuildable "Could not set up reprotest in a root of Debian $release; whole log: $check/mmdebstrap.log"
fi
echo "sbuild's build:"
(cd "$out" && sha256sum ./*.deb)
echo "reprotest's build:"
if [[ "$(cat "$check/status")" != 0 ]]; then
    tail -n 60 "$check/reprotest.log"
    compgen -G "$check/store/*.diffoscope.out" >/dev/null ||
        fail "reprotest failed for Debian $release; whole log: $check/reprotest.log"
    fail "The two builds for Debian $release differ; diffoscope's findings: $check/store"
fi
sed -n '/^[0-9a-f]\{64\} /p' "$check/store/SHA256SUMS"
