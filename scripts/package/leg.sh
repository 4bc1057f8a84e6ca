#!/usr/bin/env bash
# One leg of scripts/package.sh: LEG (RELEASE, or RELEASE:ARCH) with the steps it runs, its
# row of scripts/package/legs less what other legs of the run do. Makes the roots it needs
# and its source package, then runs each step that has a script, scripts/package/steps/
# STEP.sh, in turn; lintian, installed and suite have none, being what build, autopkgtest
# and emulated run.
# Exits non-zero on the first failure, with 75 where its release is under development and
# cannot be built on right now.
# Usage (from scripts/package.sh, which exports mirror, snapshot, orig and roots_only):
#   scripts/package/leg.sh LEG STEP...
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
leg="$1"
shift
steps="$*"
release="${leg%%:*}"
arch="$(dpkg --print-architecture)"
host_arch="$arch"
[[ "$leg" != *:* ]] || host_arch="${leg#*:}"
source "$checkout/scripts/package/releases/$release.sh"
archive_suite="$(release_field "$release" Suite)"
unbuildable_status=1
[[ "$archive_suite" != testing && "$archive_suite" != unstable ]] || unbuildable_status=$release_broken
# What the changelog names and sbuild builds for: unstable by that name, as Debian uploads
# to it.
dist="$release"
[[ "$archive_suite" != unstable ]] || dist=unstable

variants=(buildd)
[[ "$host_arch" != "$arch" ]] || variants+=(minbase)
for variant in "${variants[@]}"; do
    bash "$checkout/scripts/package/root.sh" "$release" "$variant" ||
        unbuildable "Could not make a $variant root of Debian $release ($archive_suite); what mmdebstrap" \
            "said: $work/$release-$variant.log"
done
if [[ "$roots_only" == true ]]; then
    echo "== the roots of Debian $release for $host_arch are made"
    exit 0
fi

# The source package. debian/ describes the package for Debian unstable; each leg's build
# gets a changelog entry of its own, with a version of its own, since one apt repository
# holds them all: a stable release's is the version Debian gives such a rebuild
# (1.0-1~deb12u1); testing's and unstable's, named by the release they will become, sorts
# below that release's own (1.0-1~deb14u0), so that once it is out, its build replaces
# theirs. The release's file gives its number, and the tools' levels it knows.
name="$(changelog_name)"
version="$(changelog_version)"
upstream="${version%-*}"
if [[ -n "$(release_field "$release" Version)" ]]; then
    version+="~deb${number}u1" entry="Build for Debian $number ($dist)."
else
    version+="~deb${number}u0" entry="Build for Debian $dist, to be Debian $number."
fi
out="$(leg_folder "$leg")"
rm -rf "$out" && mkdir -p "$out"
cp "$orig" "$out/"
tree="$out/$name-$upstream"
git -C "$checkout" archive --prefix="$name-$upstream/" "$snapshot" | tar -x -C "$out"
# Dated as the commit it is built from, and so the same for every build of it; lintian
# wants it later than the entry before it.
when="$(git -C "$checkout" log -1 --format=%ct HEAD)"
previous="$(dpkg-parsechangelog -l "$tree/debian/changelog" -S Timestamp)"
[[ "$when" =~ ^[0-9]+$ && "$previous" =~ ^[0-9]+$ ]] || fail "no date for the changelog entry of $leg"
((when > previous)) || when=$((previous + 1))
said="$(cd "$tree" && TZ=UTC faketime "$(date -u -d "@$when" '+%Y-%m-%d %H:%M:%S')" \
    dch --no-conf --check-dirname-level=0 --maintmaint --force-bad-version --newversion="$version" \
    --force-distribution --distribution="$dist" -- "$entry" 2>&1)" ||
    fail "dch could not write the changelog entry of $leg: $said"
# A changelog of two entries is no first upload, which the override is for.
rm "$tree/debian/$name.lintian-overrides"
if [[ -n "$compat_level" ]]; then
    sed -i -e "s/debhelper-compat (= [0-9]*)/debhelper-compat (= $compat_level)/" \
        -e "s/^Standards-Version: .*/Standards-Version: $policy_version/" \
        -e "/^Section:/a Priority: optional" \
        -e "/^Homepage:/a Rules-Requires-Root: no" \
        "$tree/debian/control"
fi
(cd "$out" && dpkg-source --build "$name-$upstream" >/dev/null)
rm -rf "$tree"
dsc="$(ls "$out"/*.dsc)"

export leg release arch host_arch archive_suite dist out dsc steps unbuildable_status
for step in $steps; do
    [[ -f "$checkout/scripts/package/steps/$step.sh" ]] || continue
    status=0
    bash "$checkout/scripts/package/steps/$step.sh" || status=$?
    # A step's 75 is its `unbuildable`'s alone (scripts/package/common.sh).
    ((status != release_broken)) || said_unbuildable=true
    ((status == 0)) || exit "$status"
done
