#!/bin/sh
# Runs a command, as root, where /etc/subuid and /etc/subgid give root's ranges alone: in a
# mount namespace of its own, in which copies of root's lines are bound over them. For Debian
# 12's unshare (releases/bookworm.sh), which takes root's range from the first line of each.
# Usage: root-subids.sh COMMAND [ARGUMENT...]
set -eu
if [ "${ROOT_SUBIDS_NAMESPACE:-}" != "$$" ]; then
    ROOT_SUBIDS_NAMESPACE=$$ exec unshare --mount --propagation private "$0" "$@"
fi
for file in /etc/subuid /etc/subgid; do
    own="$(mktemp)"
    grep "^root:" "$file" >"$own"
    mount --bind "$own" "$file"
    rm "$own"
done
exec "$@"
