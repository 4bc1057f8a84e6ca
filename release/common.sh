# What the release's scripts and tests share; sourced, not run.

# Exports the settings that sign with the test keys in FOLDER, made there first if need be
# (release/test_keys.sh).
use_test_keys() {
    local name value
    while IFS='=' read -r name value; do
        export "$name=$value"
    done < <(bash "$(dirname "${BASH_SOURCE[0]}")/test_keys.sh" "$1")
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
