#!/usr/bin/env bash
# What scripts/package.sh makes of its table of legs (scripts/package/legs) for a run: the
# suite runs once for each release and once for each architecture the run builds, on the
# newest release built for that architecture; reprotest once, on the oldest release from
# Debian 13 on; SUITE_RUNS_HERE=1 leaves this machine's release's suite to this machine; a
# leg the table lacks is refused. Nothing is built (--plan).
# Usage: scripts/package/tests/plan_test.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../../.."
source release/common.sh
. /etc/os-release
failures=0

# The legs of a run that have STEP, apart by spaces, in the order named.
with_step() {
    local step="$1"
    shift
    scripts/package.sh --plan "$@" | awk -v step="$step" '{ for (i = 2; i <= NF; i++) if ($i == step) print $1 }' |
        paste -sd ' '
}
is() {
    [[ "$1" == "$2" ]] || { echo "  got \"$1\", not \"$2\""; return 1; }
}

all="bookworm trixie forky bookworm:arm64 trixie:arm64 trixie:armhf"
# run | legs that run the suite | legs that run reprotest
cases=(
    "$all|bookworm forky trixie:arm64 trixie:armhf|trixie"
    "bookworm|bookworm|"
    "trixie|trixie|trixie"
    "forky|forky|forky"
    "trixie forky|trixie forky|trixie"
    "trixie trixie:armhf|trixie:armhf|trixie"
    "bookworm:arm64|bookworm:arm64|"
    "bookworm:arm64 trixie:arm64|trixie:arm64|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r run suite reprotest <<<"$case"
    # shellcheck disable=SC2086 # one leg a word
    check "$run: the suite on ${suite:-none}" is "$(with_step suite $run)" "$suite"
    # shellcheck disable=SC2086
    check "$run: reprotest on ${reprotest:-none}" is "$(with_step reprotest $run)" "$reprotest"
done

# With SUITE_RUNS_HERE=1, this machine's release leaves its suite to this machine alone.
here="$(SUITE_RUNS_HERE=1 with_step suite $all)"
expected="$(with_step suite $all | tr ' ' '\n' | grep -vx "$VERSION_CODENAME" | paste -sd ' ')"
check "SUITE_RUNS_HERE=1: the suite on $expected" is "$here" "$expected"

refused() {
    ! scripts/package.sh --plan "$@" >/dev/null 2>&1
}
check "a leg the table lacks is refused" refused trixie no-such-release

((failures == 0)) || { echo "$failures failed"; exit 1; }
echo "the plan of every run as its table says"
