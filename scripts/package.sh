#!/usr/bin/env bash
# Builds the Debian package for each named Debian release (by default this machine's), the
# way Debian builds it, checks it, and prints the path of each release's .deb. Everything
# else goes to stderr.
#
# For each release, from a source package of this checkout:
#   - sbuild builds it in a clean root of that release (made once with mmdebstrap and kept
#     in build/debian), in a user namespace, running the test suite; then that release's
#     lintian must report no error or warning;
#   - piuparts installs and purges it in a fresh minimal root of that release;
#   - autopkgtest runs debian/tests on it in another fresh minimal root of that release.
# Packages come from this machine's Debian mirror, as its apt sources name it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
exec 3>&1 1>&2

as_root=()
((EUID == 0)) || as_root=(sudo)
bash scripts/install-missing.sh sbuild mmdebstrap uidmap piuparts autopkgtest \
    dpkg-dev debian-archive-keyring git xz-utils

. /etc/os-release
releases=("${@:-$VERSION_CODENAME}")
mirror="$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' \
    "Codename: $VERSION_CODENAME" 'Label: Debian' | head -n 1)"
if [[ -z "$mirror" ]]; then
    echo "No Debian mirror for $VERSION_CODENAME found in this machine's apt sources."
    exit 1
fi

# sbuild, mmdebstrap and autopkgtest run as this user, root in a user namespace of its own.
user="$(id -un)"
if ! grep -q "^$user:" /etc/subuid || ! grep -q "^$user:" /etc/subgid; then
    # The first 65536 ids after every range already given out, so none overlap.
    first="$(awk -F: 'BEGIN { end = 100000 } $2 + $3 > end { end = $2 + $3 } END { print end }' \
        /etc/subuid /etc/subgid)"
    ids="$first-$((first + 65535))"
    echo "Giving $user the subordinate ids $ids, for building in a user namespace."
    "${as_root[@]}" usermod --add-subuids "$ids" --add-subgids "$ids" "$user"
fi

arch="$(dpkg --print-architecture)"
work="$PWD/build/debian"
mkdir -p "$work"
name="$(dpkg-parsechangelog -S Source)"
version="$(dpkg-parsechangelog -S Version)"
upstream="${version%-*}"

# The upstream tarball: what is committed, with any changes to tracked files.
snapshot="$(git stash create)"
orig="$work/${name}_$upstream.orig.tar.xz"
git archive --prefix="$name-$upstream/" "${snapshot:-HEAD}" -- . ':!debian' | xz -T0 >"$orig"

# A root of `release` for `variant`, made once; a tar.gz, which every tool here can read.
root_tarball() {
    local release="$1" variant="$2"
    local tarball="$work/$release-$variant.tar.gz"
    if [[ ! -f "$tarball" ]]; then
        echo "== making a $variant root of Debian $release (once)" >&2
        mmdebstrap --mode=unshare --variant="$variant" --skip=output/mknod --quiet \
            "$release" "$tarball.part.tar.gz" "$mirror" >&2
        mv "$tarball.part.tar.gz" "$tarball"
    fi
    echo "$tarball"
}

# Builds and checks the package for one release; exits non-zero on the first failure.
build_release() {
    local release="$1"
    build_root="$(root_tarball "$release" buildd)"
    fresh_root="$(root_tarball "$release" minbase)"

    # One source built for several releases: the version names the release it is for.
    number="$(tar -xzOf "$build_root" ./etc/debian_version)"
    suffix=""
    [[ "$number" =~ ^([0-9]+) ]] && suffix="~deb${BASH_REMATCH[1]}u1"
    out="$work/$release"
    rm -rf "$out" && mkdir -p "$out"
    cp "$orig" "$out/"
    tree="$out/$name-$upstream"
    git archive --prefix="$name-$upstream/" "${snapshot:-HEAD}" | tar -x -C "$out"
    if [[ -n "$suffix" ]]; then
        entry="$out/changelog"
        {
            echo "$name ($version$suffix) $release; urgency=medium"
            echo
            echo "  * Build for Debian $release."
            echo
            echo " -- $(dpkg-parsechangelog -l "$tree/debian/changelog" -S Maintainer)  $(date -R)"
            echo
            cat "$tree/debian/changelog"
        } >"$entry"
        mv "$entry" "$tree/debian/changelog"
    fi
    (cd "$out" && dpkg-source --build "$name-$upstream" >/dev/null)
    dsc="$(ls "$out"/*.dsc)"

    log="$out/$(basename "$dsc" .dsc)_$arch.build"
    echo "== building $(basename "$dsc" .dsc) for Debian $release (sbuild; log in $log)"
    cat >"$out/sbuild.conf" <<'CONF'
$lintian_require_success = 1;
1;
CONF
    status=0
    SBUILD_CONFIG="$out/sbuild.conf" sbuild --chroot-mode=unshare --chroot="$build_root" \
        --dist="$release" --arch-any --no-arch-all --no-source --build-dir="$out" \
        --no-run-piuparts --no-run-autopkgtest \
        --run-lintian --lintian-opts="-EIL +pedantic --fail-on error,warning" \
        "$dsc" >/dev/null 2>&1 || status=$?
    if ((status != 0)); then
        tail -n 120 "$log"
        echo "sbuild failed for Debian $release (exit status $status); whole log: $log"
        exit 1
    fi
    grep -E '^[0-9]+% tests passed' "$log"
    echo "== lintian (Debian $release's): no error or warning"
    sed -n '/^Running lintian/,/^[IE]: Lintian run/p' "$log"
    changes="$(ls "$out"/*_"$arch".changes)"

    echo "== piuparts on a fresh minimal Debian $release"
    status=0
    # Debian 13's debconf leaves its temporary folder behind; Debian 12's piuparts does not
    # yet know to ignore it.
    "${as_root[@]}" piuparts --distribution="$release" --mirror="$mirror main" \
        --basetgz="$fresh_root" --no-eatmydata --ignore=/var/cache/debconf/tmp.ci/ \
        "$changes" >"$out/piuparts.log" 2>&1 || status=$?
    grep -E 'PASS|FAIL|ERROR' "$out/piuparts.log" | tail -n 3 || true
    if ((status != 0)); then
        tail -n 60 "$out/piuparts.log"
        echo "piuparts failed for Debian $release; whole log: $out/piuparts.log"
        exit 1
    fi

    echo "== autopkgtest on a fresh minimal Debian $release"
    results="$out/autopkgtest"
    autopkgtest --apt-upgrade --output-dir="$results" "$dsc" "$out"/*.deb \
        -- unshare --release "$release" --tarball "$fresh_root" >/dev/null 2>&1 || status=$?
    for said in "$results"/*-stdout; do
        echo "-- $(basename "$said" -stdout):"
        cat "$said"
    done
    cat "$results/summary"
    if ((status != 0)); then
        tail -n 60 "$results/log"
        echo "autopkgtest failed for Debian $release; whole log: $results/log"
        exit 1
    fi
}

# Releases are built side by side: much of the time goes to downloads and installs.
if ((${#releases[@]} == 1)); then
    build_release "${releases[0]}"
else
    pids=()
    for release in "${releases[@]}"; do
        build_release "$release" >"$work/$release.log" 2>&1 &
        pids+=($!)
    done
    failed=0
    for i in "${!releases[@]}"; do
        wait "${pids[$i]}" || failed=1
        cat "$work/${releases[$i]}.log"
    done
    ((failed == 0))
fi

for release in "${releases[@]}"; do
    ls "$work/$release"/*.deb | grep -v -- '-dbgsym_' >&3
done
