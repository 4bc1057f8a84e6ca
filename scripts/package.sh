#!/usr/bin/env bash
# Builds the Debian package for each leg named (by default this machine's release), the way
# Debian builds it, checks it, and prints the path of each leg's .deb; everything else goes
# to stderr. A leg is a Debian release, built for this machine's architecture, or for
# another one named after it (trixie:arm64). scripts/package/legs is the table of legs and
# the steps each runs; docs/packaging.md tells the whole of it.
#
# Usage: scripts/package.sh [--roots-only | --plan] [LEG...]
#   --roots-only: stops once each leg's roots are made, a quick check that this machine can
#   build for those releases at all.
#   --plan: prints each leg with the steps it would run, a line each, and does nothing else.
#   SUITE_RUNS_HERE=1 (as CI sets it): this machine's release leaves out the suite, which
#   runs on this machine beside the build.
# Exit status: 0 when every leg passed; 75 when the only failures were of releases under
# development (testing, unstable) that cannot be built on right now, because their root
# cannot be made or the build dependencies cannot be installed, as happens while packages
# migrate (the packages of the legs that passed are still listed); 1 for anything else.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/package/common.sh

roots_only=false plan=false
case "${1:-}" in
--roots-only) roots_only=true && shift ;;
--plan) plan=true && shift ;;
esac
. /etc/os-release
legs=("${@:-$VERSION_CODENAME}")

# Each leg's steps, from its row of the table, less those another leg of this run does.
declare -A leg_steps=()
while read -r release arch rest; do
    [[ -n "$release" && "$release" != \#* && "$arch" != does ]] || continue
    leg="$release"
    [[ "$arch" == - ]] || leg+=":$arch"
    leg_steps[$leg]=" $rest "
done <scripts/package/legs
for leg in "${legs[@]}"; do
    [[ -n "${leg_steps[$leg]:-}" ]] ||
        fail "scripts/package/legs has no leg $leg; it has ${!leg_steps[*]}"
done
in_run() {
    [[ " ${legs[*]} " == *" $1 "* ]]
}
# Leaves STEP out of LEG, saying who does it instead.
declare -A notes=()
leave_out() {
    leg_steps[$1]="${leg_steps[$1]/ $2 / }"
    notes[$1]+="== $2: $3, not here"$'\n'
}
while read -r doer does step for others; do
    if [[ "$does" != does || "$for" != for ]] || ! in_run "$doer"; then
        continue
    fi
    for leg in $others; do
        ! in_run "$leg" || leave_out "$leg" "$step" "on $doer in this run"
    done
done <scripts/package/legs
if [[ "${SUITE_RUNS_HERE:-}" == 1 ]] && in_run "$VERSION_CODENAME"; then
    leave_out "$VERSION_CODENAME" suite "on this machine beside the build (SUITE_RUNS_HERE=1)"
fi

if $plan; then
    for leg in "${legs[@]}"; do
        # shellcheck disable=SC2086 # one step a word
        echo "$leg" ${leg_steps[$leg]}
    done
    exit 0
fi

emulators=()
[[ "${legs[*]}" != *:* ]] || emulators=(--emulators)
roots=()
! $roots_only || roots=(--roots-only)
bash scripts/package/machine.sh "${roots[@]}" "${emulators[@]}" >&2
mirror="$(bash scripts/debian-mirror.sh)"
for leg in "${legs[@]}"; do
    fetch_release "${leg%%:*}" || fail "Could not fetch Debian ${leg%%:*}'s Release file from $mirror."
done
rm -f "$work"/*.part.tar*

# The upstream tarball: what is committed, with any changes to tracked files, taken once
# as a commit, so that a commit made while the legs build changes none of them. git stash
# create fails, saying nothing, on an index whose file times are stale (a copied checkout).
name="$(changelog_name)"
version="$(changelog_version)"
git update-index -q --refresh >/dev/null || true
snapshot="$(git stash create)"
snapshot="${snapshot:-$(git rev-parse HEAD)}"
orig="$work/${name}_${version%-*}.orig.tar.xz"
git archive --prefix="$name-${version%-*}/" "$snapshot" -- . ':!debian' | xz -T0 >"$orig"
export mirror snapshot orig roots_only

# Each step of a leg says when it began, for a look at where a run's time goes.
timed() {
    local line
    while IFS= read -r line; do
        [[ "$line" != "== "* ]] || line+=" ($((SECONDS / 60)) min $((SECONDS % 60)) s in)"
        printf '%s\n' "$line"
    done
}
run_leg() {
    {
        printf '%s' "${notes[$1]:-}"
        # shellcheck disable=SC2086 # one step a word
        bash scripts/package/leg.sh "$1" ${leg_steps[$1]}
    } 2>&1 | timed
}

# Legs are built side by side: much of the time goes to downloads and installs. Each one's
# output is shown whole, in the order named.
failed=0 passed=() failures=()
pids=()
if ((${#legs[@]} == 1)); then
    run_leg "${legs[0]}" >&2 &
    pids=($!)
else
    for leg in "${legs[@]}"; do
        run_leg "$leg" >"$(leg_folder "$leg").log" &
        pids+=($!)
    done
fi
for i in "${!legs[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    ((${#legs[@]} == 1)) || cat "$(leg_folder "${legs[$i]}").log" >&2
    if ((status == 0)); then
        passed+=("${legs[$i]}")
        ((${#legs[@]} == 1)) || echo "== ${legs[$i]} passed" >&2
    elif ((status == release_broken && failed != 1)); then
        failed=$release_broken
    else
        failed=1
    fi
    ((status == 0)) || failures+=("== ${legs[$i]} failed: $(tail -n 1 "$(leg_folder "${legs[$i]}").log" 2>/dev/null)")
done
# Named again at the end, where a reader of a long log looks first.
((${#legs[@]} == 1 || ${#failures[@]} == 0)) || printf '%s\n' "${failures[@]}" >&2
((failed != release_broken)) || said_unbuildable=true
((failed == 0 || failed == release_broken)) || exit "$failed"
if ! $roots_only; then
    for leg in "${passed[@]}"; do
        ls "$(leg_folder "$leg")"/*.deb | grep -v -- '-dbgsym_'
    done
fi
exit "$failed"
