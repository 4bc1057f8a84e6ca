#!/usr/bin/env bash
# Runs COMMAND, a build of the release, where no signing key can be reached: not in its
# variables, nor in a file or a running program of this user's. As this user, in a mount
# and process namespace of its own (made as root, with sudo where need be), where
#   - the home folders (HOME's and the user's own) are a fresh empty HOME, and the folders
#     of GNUPGHOME, of SoftHSM's configuration and tokens, of RELEASE_CODESIGN_PKCS12 and its
#     password file, and a test release's keys (build/release/test-keys) are empty;
#   - /run/user/UID (gpg-agent's and every other user service's sockets, the session bus),
#     pcscd's socket (a smart card) and an SSH agent's socket's folder are empty too;
#   - only its own processes can be seen (a /proc of its own), so that none of this user's
#     others, an agent among them, can be reached through /proc/PID/root or its environment;
#   - the environment is made anew (env -i) with a short list: PATH, HOME, USER, LOGNAME,
#     TERM, LANG, the proxies and SUITE_RUNS_HERE; QUENDRA_KEYLESS=1 says it is there.
# Not a user namespace (unshare -r): in one, sbuild's and mmdebstrap's own user namespaces
# get none of this user's subordinate ids, and sudo, which piuparts runs with, cannot run.
# The checkout, its Git folders and each FOLDER given with --keep stay as they are, even
# inside a hidden folder. A build that can run sudo without a password can still reach
# everything as root: the releasing machine's sudo is trusted with the build as before.
# Usage: release/keyless.sh [--keep FOLDER]... COMMAND [ARGUMENT...]
set -euo pipefail
checkout="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kept=("$checkout")
while [[ "${1:-}" == --keep ]]; do
    mkdir -p "${2:?--keep needs a folder}"
    kept+=("$(realpath "$2")")
    shift 2
done
(($#)) || {
    echo "Usage: release/keyless.sh [--keep FOLDER]... COMMAND [ARGUMENT...]" >&2
    exit 2
}
for folder in "$(git -C "$checkout" rev-parse --absolute-git-dir 2>/dev/null)" \
    "$(git -C "$checkout" rev-parse --path-format=absolute --git-common-dir 2>/dev/null)"; do
    [[ -z "$folder" ]] || kept+=("$folder")
done

user_id="$(id -u)" group_id="$(id -g)"
own_home="$(getent passwd "$user_id" | cut -d: -f6)"
home="${HOME:-$own_home}"
hidden=("$home" "$own_home" "/run/user/$user_id" /run/pcscd "$checkout/build/release/test-keys")
# Where the keys of the sign step's settings lie, where they are set: a key file's folder,
# SoftHSM's configuration's and the token folder it names (read as a path, nothing more);
# and an SSH agent's socket's.
[[ -z "${GNUPGHOME:-}" ]] || hidden+=("$GNUPGHOME")
for file in "${RELEASE_CODESIGN_PKCS12:-}" "${RELEASE_CODESIGN_PASSWORD_FILE:-}" "${SOFTHSM2_CONF:-}" \
    "${SSH_AUTH_SOCK:-}"; do
    [[ -z "$file" ]] || hidden+=("$(dirname "$file")")
done
if [[ -r "${SOFTHSM2_CONF:-}" ]]; then
    tokens="$(sed -n 's/^[[:space:]]*directories\.tokendir[[:space:]]*=[[:space:]]*//p' "$SOFTHSM2_CONF" | head -n 1)"
    [[ -z "$tokens" ]] || hidden+=("$tokens")
fi
# Hidden folders are covered whole: one that a build cannot do without cannot be. Each is
# named by its real path, as the kept ones are, to tell which holds which.
for i in "${!hidden[@]}"; do
    hidden[i]="$(realpath -m "${hidden[$i]}")"
    case "${hidden[$i]}" in
    / | /bin | /boot | /dev | /dev/shm | /etc | /home | /lib* | /opt | /proc | /run | /sbin | /srv | /sys | /tmp | /usr | /usr/* | /var | /var/tmp)
        echo "keyless.sh: a key lies in ${hidden[$i]}, which a build cannot do without: give it a folder of its own" >&2
        exit 1
        ;;
    esac
done
environment=(PATH="$PATH" HOME="$home" USER="$(id -un)" LOGNAME="$(id -un)" TERM="${TERM:-dumb}"
    QUENDRA_KEYLESS=1)
for name in LANG http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY SUITE_RUNS_HERE; do
    [[ -z "${!name:-}" ]] || environment+=("$name=${!name}")
done

as_root=()
((EUID == 0)) || as_root=(sudo)
# Inside, as root, and ended with all it started when this ends (release/keyless_inside.sh).
"${as_root[@]}" unshare --mount --pid --fork --kill-child --mount-proc --propagation private \
    bash "$checkout/release/keyless_inside.sh" "$PWD" "$user_id" "$group_id" "$(realpath -m "$home")" \
    "${#kept[@]}" "${#hidden[@]}" "${kept[@]}" "${hidden[@]}" "${environment[@]}" "$@"
