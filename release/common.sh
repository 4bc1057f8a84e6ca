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

# Whether $1 is a path inside a folder, as an index or a list of sums names a file there: no
# leading /, no . or .. step, and only the characters Debian's and this release's file names
# have (so none that would reach a terminal or a line of its own).
relative_path() {
    [[ "$1" =~ ^[A-Za-z0-9_+~-][A-Za-z0-9._+~:-]*(/[A-Za-z0-9._+~:-]+)*$ && "/$1/" != */../* && "/$1/" != */./* ]]
}

# Whether $1 is named as a Debian release is (bookworm, unstable): a folder of the pool, a
# suite of the indices and of the source files.
debian_codename() { [[ "$1" =~ ^[a-z][a-z0-9-]*$ ]]; }

# Prints what in FOLDER is neither a plain file nor a folder (a symbolic link, a device, a
# pipe, ...) or has a name relative_path refuses, one a line, quoted: a release copies none.
tree_oddities() {
    local path
    (cd "$1" && find . -mindepth 1 ! -type f ! -type d -printf '%P\0') | xargs -0 -r printf '%q\n'
    (cd "$1" && find . -mindepth 1 -printf '%P\0') | while IFS= read -r -d '' path; do
        relative_path "$path" || printf '%q\n' "$path"
    done
}
