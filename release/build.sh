#!/usr/bin/env bash
# The first of a release's two steps: builds every file the release publishes, unsigned,
# with no key in its environment (it refuses to start with one there) nor within its reach
# (release/keyless.sh), from `git archive`
# of the committed HEAD into fresh folders:
#   - the Debian packages of each leg, built and checked by scripts/package.sh, in
#     UNSIGNED/debian/LEG/ (the .debs but their debug symbols, the .dsc, its tarballs and
#     each build's .buildinfo);
#   - the Windows program, built as scripts/windows.sh builds it, with its icon, in
#     UNSIGNED/windows/;
# then UNSIGNED/SHA256SUMS of them all, which the sign step (scripts/release.sh sign) reads
# and holds every file to, and UNSIGNED/COMMIT.
# Exit status: 0 when every leg was built; 75 when the only legs that failed are of Debian
# testing, which cannot be built on right now (UNSIGNED then holds the others); 1 otherwise.
# Usage: release/build.sh UNSIGNED LEG...
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source release/common.sh
unsigned="$1"
shift
legs=("$@")

for name in GNUPGHOME SOFTHSM2_CONF $(compgen -e | grep '^RELEASE_' | grep -vx RELEASE_BASE_URL || true); do
    [[ -z "${!name:-}" ]] ||
        fail "the build runs where no key is: unset $name (scripts/release.sh signs in its own step)"
done
# Nor in a file or a program it could reach: it runs as this user, but with an empty home,
# and none of this user's agents or other programs in sight (release/keyless.sh).
if [[ "${QUENDRA_KEYLESS:-}" != 1 ]]; then
    exec bash release/keyless.sh --keep "$(dirname "$unsigned")" bash release/build.sh "$unsigned" "${legs[@]}"
fi
source scripts/windows-packages.sh
bash scripts/install-missing.sh git xz-utils dpkg-dev "${windows_build_packages[@]}"
refuse_unclean_tree "a release is made from a commit alone"
bash release/version.sh >/dev/null

rm -rf "$unsigned"
mkdir -p "$unsigned/windows"
git rev-parse HEAD >"$unsigned/COMMIT"
work="$(mktemp -d)"
windows_builder=
trap '[[ -z "$windows_builder" ]] || kill -- "-$windows_builder" 2>/dev/null || true
    rm -rf "$work"' EXIT

# The Windows program builds from the commit's files alone, while the Debian packages build,
# at the lowest priority, as they compile (scripts/package.sh).
source_tree=build/release/source windows_build=build/release/windows
rm -rf "$source_tree" "$windows_build"
mkdir -p "$source_tree"
git archive HEAD | tar -x -C "$source_tree"
setsid nice -n 19 bash -c 'cmake --preset windows -S "$1" -B "$2" -DBUILD_TESTING=OFF &&
    cmake --build "$2" --target quendra-finder -j "$(nproc)"' - "$source_tree" "$windows_build" \
    >"$work/windows-build.log" 2>&1 &
windows_builder=$!

echo "== the Debian packages: scripts/package.sh ${legs[*]}"
status=0
scripts/package.sh "${legs[@]}" >"$work/packages" || status=$?
((status == 0 || status == 75)) ||
    fail "the Debian packages did not build or pass their checks (above): nothing is published"
for leg in "${legs[@]}"; do
    folder="$(leg_folder "$leg")"
    grep -qF "$folder/" "$work/packages" || continue
    mkdir -p "$unsigned/debian/$leg"
    for file in "$folder"/*.dsc "$folder"/*.orig.tar.* "$folder"/*.debian.tar.* "$folder"/*.buildinfo \
        "$folder"/*.deb; do
        [[ "$file" != *-dbgsym_* ]] || continue
        cp "$file" "$unsigned/debian/$leg/"
    done
done

echo "== the Windows program"
wait "$windows_builder" || {
    tail -n 40 "$work/windows-build.log"
    fail "the Windows program did not build"
}
windows_builder=
cp "$windows_build/windows/quendra-finder.exe" "$windows_build/windows/quendra-finder.ico" "$unsigned/windows/"
sed -n 's/^QUENDRA_MAKER_WEBSITE:STRING=//p' "$windows_build/CMakeCache.txt" >"$unsigned/windows/website"

(cd "$unsigned" && write_sums)
echo "== built, unsigned, in $unsigned"
exit "$status"
