# Each release's Release file from the mirror, its signature verified against Debian's
# keyring first (scripts/debian-release.sh): it says whether the mirror can be reached,
# which suite the release is (oldstable, stable, testing, unstable), and whether it is
# released (it has a Version then). Sourced, not run. No field is ever read as a number.

# Fetches RELEASE's InRelease from `mirror`, with this machine's apt settings, and keeps the
# Release it signs once it is Debian's.
fetch_release() {
    local options=() key value
    while read -r key value; do
        value="${value%;}"
        options+=(-o "$key=${value//\"/}")
    done <"$work/apt.conf"
    rm -f "$work/$1.Release"
    bash scripts/debian-release.sh "$mirror" "$1" "$work/$1.Release" "${options[@]}"
}

# Prints FIELD of RELEASE's Release file, as fetched.
release_field() {
    sed -n "s/^$2: //p" "$work/$1.Release"
}
