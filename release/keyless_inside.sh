#!/usr/bin/env bash
# release/keyless.sh's inside, as root in the mount and process namespace it made: each kept
# folder that a hidden one holds is set aside (bound elsewhere), each hidden one covered with
# an empty file system (the home as the user's, 700; the rest as root's), the kept ones put
# back, and the hidden ones inside those covered then; then the command, as the user, in a
# fresh environment.
# Usage: keyless_inside.sh WORKING USER_ID GROUP_ID HOME KEPT_COUNT HIDDEN_COUNT KEPT... HIDDEN...
#   VARIABLE=VALUE... COMMAND [ARGUMENT...]
set -euo pipefail
working="$1" user_id="$2" group_id="$3" home="$4" kept_count="$5" hidden_count="$6"
shift 6
kept=("${@:1:kept_count}") hidden=("${@:kept_count + 1:hidden_count}")
shift $((kept_count + hidden_count))
# Whether $1 lies in one of the folders named after it.
inside() {
    local folder path="$1"
    shift
    for folder in "$@"; do
        [[ "$path/" != "$folder"/* ]] || return 0
    done
    return 1
}
inside_kept() { inside "$1" "${kept[@]}"; }
aside="$(mktemp -d)"
mount -t tmpfs -o mode=700 tmpfs "$aside"
for i in "${!kept[@]}"; do
    if inside "${kept[$i]}" "${hidden[@]}"; then
        mkdir "$aside/$i"
        mount --bind "${kept[$i]}" "$aside/$i"
    fi
done
cover() {
    [[ -d "$1" ]] || return 0
    if [[ "$1" == "$home" || "$1" == /run/user/"$user_id" ]]; then
        mount -t tmpfs -o "mode=700,uid=$user_id,gid=$group_id" tmpfs "$1"
    else
        mount -t tmpfs -o mode=755 tmpfs "$1"
    fi
}
for folder in "${hidden[@]}"; do
    inside_kept "$folder" || cover "$folder"
done
for i in "${!kept[@]}"; do
    [[ -d "$aside/$i" ]] || continue
    mkdir -p "${kept[$i]}"
    mount --move "$aside/$i" "${kept[$i]}"
done
umount "$aside"
rmdir "$aside"
for folder in "${hidden[@]}"; do
    ! inside_kept "$folder" || cover "$folder"
done
# Entered anew: a working folder entered before would still lead to what is hidden.
cd "$working"
exec setpriv --reuid="$user_id" --regid="$group_id" --init-groups env -i "$@"
