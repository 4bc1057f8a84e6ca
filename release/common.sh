# What the release's scripts and tests share; sourced, not run.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
fail_prefix="release: "

# Exports the settings that sign with the test keys in FOLDER, made there first if need be
# (release/test_keys.sh).
use_test_keys() {
    local name value
    while IFS='=' read -r name value; do
        export "$name=$value"
    done < <(bash "$(dirname "${BASH_SOURCE[0]}")/test_keys.sh" "$1")
}

# Starts a test release's timestamp server on loopback (timestamp_authority.py), with the
# test authority's key, and points RELEASE_TIMESTAMP_URL at it: a test release is
# timestamped as a real one is, over HTTP. Its process id is in `timestamp_authority`, for
# the caller to end; what it says goes to LOG.
start_timestamp_authority() {
    local log="$1" url="$1.url"
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/timestamp_authority.py" \
        "$RELEASE_TEST_TIMESTAMP_CERTS" "$RELEASE_TEST_TIMESTAMP_KEY" >"$url" 2>"$log" </dev/null &
    timestamp_authority=$!
    for _ in $(seq 200); do
        [[ ! -s "$url" ]] || break
        sleep 0.05
    done
    RELEASE_TIMESTAMP_URL="$(cat "$url")"
    if [[ -z "$RELEASE_TIMESTAMP_URL" ]]; then
        echo "the test timestamp server did not start: $(tail -n 3 "$log")" >&2
        return 1
    fi
    # Asked directly, never through a proxy the environment may name.
    export RELEASE_TIMESTAMP_URL no_proxy="127.0.0.1${no_proxy:+,$no_proxy}"
}

# Runs a check, the command after WHAT: says "ok: WHAT" or "FAILED: WHAT", and counts the
# failures in `failures`.
check() {
    if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

# Writes SHA256SUMS in the current folder: the hash of every file below it but the sums and
# their signature.
write_sums() {
    find . -type f ! -name 'SHA256SUMS*' -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS
}
