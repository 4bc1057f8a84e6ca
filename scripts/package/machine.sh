#!/usr/bin/env bash
# Makes this machine ready for scripts/package.sh, or says in one sentence what it lacks:
# the tools (with --roots-only, those that make roots alone), the subordinate ids every root
# and build runs with, user namespaces, with --emulators the emulators of other
# architectures, and build/debian/apt.conf, this machine's settings for reaching its mirror.
# Usage: scripts/package/machine.sh [--roots-only] [--emulators]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
. /etc/os-release
source "$checkout/scripts/package/releases/$VERSION_CODENAME.sh" ||
    fail "scripts/package.sh knows no quirks of Debian $VERSION_CODENAME: write scripts/package/releases/$VERSION_CODENAME.sh"
roots_only=false emulators=false
for option in "$@"; do
    case "$option" in
    --roots-only) roots_only=true ;;
    --emulators) emulators=true ;;
    esac
done

# What makes the roots (passwd's usermod gives this user its subordinate ids); then what
# builds and checks in them, and what writes a leg's changelog entry on its commit's date.
tools=(mmdebstrap uidmap passwd dpkg-dev debian-archive-keyring gpgv git xz-utils)
$roots_only || tools+=(sbuild piuparts autopkgtest blhc devscripts faketime "${machine_packages[@]}")
$emulators && tools+=("${machine_emulator_packages[@]}")
bash "$checkout/scripts/install-missing.sh" "${tools[@]}"

# sbuild, mmdebstrap and autopkgtest run as this user, root in a user namespace of its own.
user="$(id -un)"
if ! grep -q "^$user:" /etc/subuid || ! grep -q "^$user:" /etc/subgid; then
    # The first 65536 ids after every range already given out, so none overlap.
    first="$(awk -F: 'BEGIN { end = 100000 } $2 + $3 > end { end = $2 + $3 } END { print end }' \
        /etc/subuid /etc/subgid)"
    [[ "$first" =~ ^[0-9]+$ ]] || fail "/etc/subuid or /etc/subgid holds a range that is not a number"
    ids="$first-$((first + 65535))"
    echo "Giving $user the subordinate ids $ids, for building in a user namespace."
    "${as_root[@]}" usermod --add-subuids "$ids" --add-subgids "$ids" "$user"
fi
if ((EUID != 0)) && ! unshare --user --map-root-user true 2>/dev/null; then
    fail "This machine does not let $user make user namespaces, in which every root is made" \
        "and every build runs: allow them (sysctl kernel.unprivileged_userns_clone=1) and run again."
fi

# Programs of other architectures run through qemu-user, registered with binfmt_misc: by
# update-binfmts, or from a systemd-binfmt file that only a booted systemd reads, so it is
# written to the kernel here where nothing did (releases/trixie.sh).
if $emulators; then
    [[ -e /proc/sys/fs/binfmt_misc/register ]] ||
        "${as_root[@]}" mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || true
    for emulator in qemu-aarch64 qemu-arm; do
        [[ ! -e "/proc/sys/fs/binfmt_misc/$emulator" ]] || continue
        if [[ -f "/usr/share/binfmts/$emulator" ]]; then
            "${as_root[@]}" update-binfmts --enable "$emulator" >/dev/null 2>&1 || true
        elif [[ -f "/usr/lib/binfmt.d/$emulator.conf" && -e /proc/sys/fs/binfmt_misc/register ]]; then
            grep -v '^[#;]' "/usr/lib/binfmt.d/$emulator.conf" |
                "${as_root[@]}" tee /proc/sys/fs/binfmt_misc/register >/dev/null 2>&1 || true
        fi
        [[ -e "/proc/sys/fs/binfmt_misc/$emulator" ]] ||
            fail "This machine cannot run ${emulator#qemu-} programs through $emulator, which the" \
                "other architectures' tests need: run on a machine (not a container) whose kernel" \
                "has binfmt_misc, or build for $(dpkg --print-architecture) alone."
    done
fi

# This machine's settings for reaching its mirror, for every root and so every tool that
# fetches packages in one. Short timeouts first, so that an unreachable mirror fails a run
# within minutes; the machine's own settings come after them and win.
mkdir -p "$work"
{
    echo 'Acquire::http::Timeout "30";'
    echo 'Acquire::https::Timeout "30";'
    echo 'Acquire::Retries "2";'
    apt-config dump | grep -E \
        '^Acquire::((https?|ftp|socks)::|Check-Valid-Until |Check-Date |Max-ValidTime |Retries |ForceIPv[46] )' ||
        true
} >"$work/apt.conf"
