# What scripts/package.sh, its legs and their steps share; sourced, not run.
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
source "$checkout/scripts/package/release_field.sh"

work="$checkout/build/debian"
# The status of a leg that cannot be built on right now, its release being under
# development (testing, unstable), while packages migrate.
readonly release_broken=75
# A 75 means that only where `unbuildable` said it: any other command's 75 is a failure.
said_unbuildable=false
trap 'status=$?; ((status != release_broken)) || $said_unbuildable || exit 1' EXIT

# Ends a leg for want of what it builds with (a root, the build dependencies): with 75 where
# its release is under development (unbuildable_status, from scripts/package/leg.sh), else 1.
unbuildable() {
    echo "$*"
    [[ "${unbuildable_status:-1}" != "$release_broken" ]] || said_unbuildable=true
    exit "${unbuildable_status:-1}"
}

as_root=()
((EUID == 0)) || as_root=(sudo)

# What compiles runs at the lowest priority, and yields the processors to everything else
# here and beside it: to tests above all, whose timers must fire on time.
compiling=(nice -n 19)

# Whether this leg runs STEP (its row in scripts/package/legs, less what others do for it).
has_step() {
    [[ " ${steps:-} " == *" $1 "* ]]
}

# A kept root of RELEASE for VARIANT: buildd for sbuild, as a plain tar, which it unpacks
# for every build; minbase for piuparts and autopkgtest, gzipped, the one piuparts takes.
root_path() {
    if [[ "$2" == minbase ]]; then echo "$work/$1-$2.tar.gz"; else echo "$work/$1-$2.tar"; fi
}

# mmdebstrap as every root is made: in a user namespace, with this machine's apt settings
# (scripts/package/machine.sh); with --compiling first, at the priority of what compiles.
# It must get the standard three descriptors alone (releases/trixie.sh): a caller with one
# more open closes it for mmdebstrap.
make_root() {
    local priority=(nice -n 0)
    if [[ "$1" == --compiling ]]; then
        priority=("${compiling[@]}")
        shift
    fi
    "${priority[@]}" mmdebstrap --mode=unshare --skip=output/mknod --aptopt="$work/apt.conf" "$@"
}
