# What the scripts of this checkout share (scripts/ and release/); sourced, not run.

checkout="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Says why the script stops, on stderr, and stops it. A script names itself in
# fail_prefix ("release: ") where its messages need it.
fail() {
    echo "${fail_prefix:-}$*" >&2
    exit 1
}

# Refuses a work tree with changes or untracked files, listing them, and says WHY it must
# be clean.
refuse_unclean_tree() {
    if [[ -n "$(git -C "$checkout" status --porcelain --untracked-files=normal)" ]]; then
        git -C "$checkout" status --short >&2
        fail "the work tree is not clean (above): $1"
    fi
}

# The folder of one leg's packages and logs: build/debian/RELEASE, or RELEASE-ARCH for a leg
# of another architecture (RELEASE:ARCH).
leg_folder() {
    echo "$checkout/build/debian/${1/:/-}"
}

# The source package's name and Debian version, from the first line of debian/changelog
# ("quendra-finder (1.0-1) unstable; urgency=medium"), read without dpkg-dev, which not
# every machine that builds has, and checked in form before anything uses them.
changelog_name() {
    local name
    name="$(sed -n '1s/^\([^ (]*\) (.*/\1/p' "$checkout/debian/changelog")"
    [[ "$name" =~ ^[a-z0-9][a-z0-9.+-]+$ ]] || fail "debian/changelog names no source package on its first line"
    echo "$name"
}
changelog_version() {
    local version
    version="$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$checkout/debian/changelog")"
    [[ "$version" =~ ^[0-9][A-Za-z0-9.+~]*-[A-Za-z0-9.+~]+$ ]] ||
        fail "debian/changelog's first line gives no version of the form UPSTREAM-REVISION"
    echo "$version"
}
