# Each release's Release file from the mirror: it says whether the mirror can be reached,
# which suite the release is (oldstable, stable, testing, unstable), and whether it is
# released (it has a Version then). Sourced, not run. No field is ever read as a number.

# Fetches RELEASE's Release file from `mirror`, with this machine's apt settings.
fetch_release() {
    local options=() key value
    while read -r key value; do
        value="${value%;}"
        options+=(-o "$key=${value//\"/}")
    done <"$work/apt.conf"
    ((EUID != 0)) || options+=(-o APT::Sandbox::User=root)
    /usr/lib/apt/apt-helper "${options[@]}" download-file \
        "${mirror%/}/dists/$1/Release" "$work/$1.Release" >/dev/null
}

# Prints FIELD of RELEASE's Release file, as fetched.
release_field() {
    sed -n "s/^$2: //p" "$work/$1.Release"
}
