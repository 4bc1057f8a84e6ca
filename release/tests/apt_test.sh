#!/usr/bin/env bash
# The apt repository of a test release as its users meet it, on fresh minimal roots of each
# Debian release named (mmdebstrap, as scripts/package.sh makes them), all at once:
#   - the repository is added exactly as the README tells a user (its first two commands:
#     the keyring and the .sources file downloaded, then put in place), from a web server
#     on loopback that serves the release under its base URL,
#     https://downloads.example.com/quendra-finder, in a private network namespace of the
#     test's own, with a certificate of the release's test authority;
#   - `apt-get update --error-on=any` succeeds, and the packages the README's third command
#     installs, quendra-finder and quendra-finder-archive-keyring, install this release's
#     version and the keyring, which then owns the file the source file trusts;
#   - a later release, 1.0.1, published into the same tree, is taken by `apt-get upgrade`.
#     It is made from this release's packages, with the version raised, and published by
#     release/apt_repository.sh, as a release publishes its packages;
#   - the repository key replaced through the keyring package: the next key beside the
#     current one, indices signed by both, taken by `apt-get upgrade`; then indices signed by
#     the next key alone, which `apt-get update --error-on=any` still takes;
#   - `apt-get update --error-on=any` fails on a tampered Packages ("Hash Sum mismatch", or
#     its size), a tampered InRelease (gpgv's BADSIG, sqv's "manipulated"), and indices
#     signed by a key that is not the repository's (NO_PUBKEY, sqv's "Missing key"), each
#     for that reason.
# The package's dependencies come from the Debian mirror before the namespace is entered,
# by installing the release's package from its file and removing it again; in the
# namespace, apt knows no source but the release.
# Usage: apt_test.sh TREE CODENAME...   (after scripts/release.sh --test, which leaves its
# throwaway keys in build/release/test-keys and its apt settings in build/debian)
set -euo pipefail
tests="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(cd "$tests/../.." && pwd)"
source "$source_dir/release/common.sh"

if [[ "$1" == --in-namespace ]]; then
    # In the root's namespace, without network: serves the trees in turn and runs apt.
    shift
    root="$1" served="$2" codename="$3" version="$4"
    ip link set lo up
    logs="$served/logs" site="$served/site-$codename"
    python3 "$tests/serve.py" "$site" "$served/server.pem" "$served/server.key" \
        >"$logs/$codename-server.out" 2>"$logs/$codename-server.log" &
    server=$!
    trap 'kill "$server" || true' EXIT
    for _ in $(seq 100); do
        grep -q READY "$logs/$codename-server.out" && break
        sleep 0.1
    done
    in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
    # The tree served at the base URL's path.
    serve() { ln -sfn "$served/$1" "$site/quendra-finder"; }
    failures=0
    installed() { [[ "$(in_root dpkg-query -W -f='${Version}' quendra-finder 2>/dev/null)" == "$1" ]]; }
    update() { in_root apt-get update --error-on=any >"$logs/$codename-update.log" 2>&1; }
    update_succeeds() {
        update && return
        sed 's/^/    apt: /' "$logs/$codename-update.log"
        return 1
    }
    # apt refuses the repository, and says the reason given.
    update_fails_with() {
        rm -rf "$root/var/lib/apt/lists" && mkdir -p "$root/var/lib/apt/lists/partial"
        ! update || return 1
        grep -E '^(E|W): ' "$logs/$codename-update.log" | head -n 2 | sed 's/^/    apt: /'
        grep -qE -- "$1" "$logs/$codename-update.log"
    }
    packages=(quendra-finder quendra-finder-archive-keyring)
    install_package() { in_root apt-get install -y -q "${packages[@]}" >"$logs/$codename-install.log" 2>&1; }
    keyring_owned() {
        [[ "$(in_root dpkg-query -S /usr/share/keyrings/quendra-finder-archive-keyring.pgp)" == \
            "quendra-finder-archive-keyring: "* ]]
    }

    serve release
    # The README's commands, as a user with sudo types them, in a folder of the user's: the
    # first two add the repository, the third installs.
    mapfile -t commands < <(sed -n '/^### Debian and the 64-bit/,/^###/p' "$source_dir/README.md" |
        sed -n '/^```sh$/,/^```$/p' | sed -n '2,4p')
    check "the README's first two commands add the repository" \
        in_root sh -ec "sudo() { \"\$@\"; }; cd \"\$(mktemp -d)\"; ${commands[0]}; ${commands[1]}"
    check "the README's third command installs ${packages[*]}" \
        test "${commands[2]}" == "sudo apt update && sudo apt install ${packages[*]}"
    check "apt-get update --error-on=any succeeds" update_succeeds
    check "apt-get install ${packages[*]} installs $version" install_package
    check "and it is $version" installed "$version"
    check "the program is there" test -x "$root/usr/bin/quendra-finder"
    check "the keyring package owns the keyring the source file trusts" keyring_owned

    serve later
    later="1.0.1-${version#*-}"
    in_root apt-get update -q --error-on=any >/dev/null 2>&1 || true
    in_root apt-get upgrade -y -q >"$logs/$codename-upgrade.log" 2>&1 || true
    check "apt-get upgrade takes the later release, $later" installed "$later"

    # The repository key replaced as docs/releasing.md says: first the keyring package brings
    # the next key beside the current one, with indices signed by both; then indices
    # signed by the next key alone still update.
    serve both-keys
    in_root apt-get update -q --error-on=any >/dev/null 2>&1 || true
    in_root apt-get upgrade -y -q >"$logs/$codename-rotation.log" 2>&1 || true
    keyring_is() {
        [[ "$(in_root dpkg-query -W -f='${Version}' quendra-finder-archive-keyring)" == "$1" ]]
    }
    check "apt-get upgrade takes the keyring with the next key" keyring_is "$(cat "$served/next-keyring-version")"
    serve next-key
    check "apt-get update --error-on=any succeeds with indices signed by the next key alone" update_succeeds

    # Each reason in the words of Debian 12's apt and gpgv, then of later apt and sqv. An index
    # whose size is not the signed one is refused for that before its hash is taken.
    for tampered in "packages:Hash Sum mismatch|File has unexpected size" \
        "inrelease:BADSIG|Message has been manipulated" \
        "foreign-key:NO_PUBKEY|Missing key [0-9A-F]{40}, which is needed to verify signature"; do
        serve "${tampered%%:*}"
        check "apt-get update --error-on=any fails with ${tampered%%:*} tampered: ${tampered#*:}" \
            update_fails_with "${tampered#*:}"
    done
    exit $((failures > 0))
fi

tree="$(cd "$1" && pwd)"
shift
codenames=("$@")
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
served="$scratch/served"
mkdir -p "$served/logs"

use_test_keys "$source_dir/build/release/test-keys"
# The keys in a GnuPG home of its own (but the agent's sockets), whose agent this test ends,
# beside the other tests that sign with them.
mkdir -m 700 "$scratch/gnupg"
tar -c -C "$GNUPGHOME" --exclude='S.*' . | tar -x -C "$scratch/gnupg"
export GNUPGHOME="$scratch/gnupg"
label="$(sed -n 's/^Label: //p' "$(ls "$tree"/debian/dists/*/Release | head -n 1)")"

# The web server's certificate, for the base URL's host, by the test authority.
(
    cd "$served"
    openssl req -newkey rsa:3072 -nodes -keyout server.key -out server.csr -subj /CN=downloads.example.com
    printf 'subjectAltName=DNS:downloads.example.com\nextendedKeyUsage=serverAuth\n' >server.ext
    openssl x509 -req -in server.csr -CA "$RELEASE_CODESIGN_CA" -CAkey "$(dirname "$RELEASE_CODESIGN_CA")/ca.key" \
        -CAcreateserial -CAserial "$scratch/serial" -days 2 -extfile server.ext -out server.pem
    cp "$RELEASE_CODESIGN_CA" authority.pem
) >/dev/null 2>&1

# The trees served in turn: the release; a copy holding 1.0.1 too; and three that a
# user's apt must refuse.
cp -a "$tree" "$served/release"
cp -a "$tree" "$served/later"
for codename in "${codenames[@]}"; do
    pool="$served/later/debian/pool/$codename/main/q/quendra-finder"
    for deb in "$pool"/quendra-finder_1.0-*.deb; do
        unpacked="$scratch/unpacked"
        rm -rf "$unpacked"
        dpkg-deb -R "$deb" "$unpacked"
        sed -i 's/^Version: 1\.0-/Version: 1.0.1-/' "$unpacked/DEBIAN/control"
        dpkg-deb --root-owner-group -b "$unpacked" "${deb/_1.0-/_1.0.1-}" >/dev/null
    done
done
bash "$source_dir/release/apt_repository.sh" "$served/later/debian" "$label"
gpgconf --kill gpg-agent

# The later release again, with the keyring package holding the next key beside the current
# one, signed by both; then signed by the next key alone.
(
    next_home="$scratch/next-gnupg"
    mkdir -m 700 "$next_home"
    # shellcheck disable=SC2086 # one fingerprint a word
    gpg --batch --export-secret-keys $RELEASE_GPG_KEY | GNUPGHOME="$next_home" gpg --batch --quiet --import
    export GNUPGHOME="$next_home"
    gpg --batch --quiet --passphrase '' --quick-generate-key \
        "Quendra Finder TEST RELEASE, next key, never trust <test-release-next@invalid>" ed25519 sign 1y 2>/dev/null
    next="$(gpg --batch --with-colons --list-secret-keys test-release-next@invalid | awk -F: '$1 == "fpr" { print $10; exit }')"
    # shellcheck disable=SC2086
    gpg --batch --export-options export-minimal --export $RELEASE_GPG_KEY "$next" >"$scratch/both-keys.pgp"
    package="$(bash "$source_dir/release/keyring_package.sh" "$scratch/both-keys.pgp" "$scratch/next-keyring")"
    dpkg-deb -f "$package" Version >"$served/next-keyring-version"
    cp -a "$served/later" "$served/both-keys"
    for pool in "$served"/both-keys/debian/pool/*/; do
        cp "$package" "$pool/main/q/quendra-finder-archive-keyring/"
    done
    RELEASE_GPG_KEY="$RELEASE_GPG_KEY $next" bash "$source_dir/release/apt_repository.sh" \
        "$served/both-keys/debian" "$label"
    cp -a "$served/both-keys" "$served/next-key"
    RELEASE_GPG_KEY="$next" bash "$source_dir/release/apt_repository.sh" "$served/next-key/debian" "$label"
    gpgconf --kill gpg-agent
)

# Every copy of each Packages index tampered, those apt fetches by their hash too.
cp -a "$tree" "$served/packages"
for packages in "$served"/packages/debian/dists/*/main/binary-*/Packages; do
    declare -A named_by_hash=()
    for index in "$packages" "$packages".*; do
        named_by_hash[$(sha256sum <"$index" | cut -d' ' -f1)]="$index"
        named_by_hash[$(sha512sum <"$index" | cut -d' ' -f1)]="$index"
    done
    sed -i 's/^Description: .*/Description: the same, but not what was signed/' "$packages"
    rm "$packages".*
    gzip -9 -n -k "$packages"
    xz -k "$packages"
    for by_hash in "$(dirname "$packages")"/by-hash/SHA*/*; do
        [[ -z "${named_by_hash[$(basename "$by_hash")]:-}" ]] || cp "${named_by_hash[$(basename "$by_hash")]}" "$by_hash"
    done
    unset named_by_hash
done
cp -a "$tree" "$served/inrelease"
sed -i 's/^Origin: Quendra Finder$/Origin: Quendra Findex/' "$served"/inrelease/debian/dists/*/InRelease
cp -a "$tree" "$served/foreign-key"
(
    export GNUPGHOME="$scratch/foreign-gnupg"
    mkdir -m 700 "$GNUPGHOME"
    gpg --batch --quiet --passphrase '' --quick-generate-key "Not the repository <nobody@invalid>" \
        ed25519 sign 1d 2>/dev/null
    RELEASE_GPG_KEY="$(gpg --batch --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')"
    export RELEASE_GPG_KEY
    bash "$source_dir/release/apt_repository.sh" "$served/foreign-key/debian" "$label"
    gpgconf --kill gpg-agent
)
# The roots' user, root of their user namespace, is not this one: it reads everything here,
# and writes the logs and each root's web site, a link to the tree it serves.
chmod 755 "$scratch"
chmod -R a+rX "$served"
for codename in "${codenames[@]}"; do
    mkdir -m 777 "$served/site-$codename"
done
chmod 777 "$served/logs"

mirror="$(bash "$source_dir/scripts/debian-mirror.sh")"
apt_settings="$source_dir/build/debian/apt.conf"
pids=()
for codename in "${codenames[@]}"; do
    deb="$(ls "$tree/debian/pool/$codename/main/q/quendra-finder/"quendra-finder_1.0-*_amd64.deb)"
    version="$(dpkg-deb -f "$deb" Version)"
    mmdebstrap --mode=unshare --skip=output/mknod --aptopt="$apt_settings" --variant=minbase \
        --include=ca-certificates,wget \
        --customize-hook="copy-in $deb $served/authority.pem /tmp" \
        --customize-hook='chroot "$1" sh -ec "
            apt-get install -y -q --no-install-recommends /tmp/'"$(basename "$deb")"' >/dev/null
            dpkg --purge quendra-finder >/dev/null
            cp /tmp/authority.pem /usr/local/share/ca-certificates/quendra-finder-test.crt
            update-ca-certificates >/dev/null
            rm -f /etc/apt/sources.list /etc/apt/sources.list.d/* /var/lib/apt/lists/*Packages* /var/lib/apt/lists/*Release*
            echo 127.0.0.1 downloads.example.com >>/etc/hosts"' \
        --customize-hook="unshare --net bash $tests/apt_test.sh --in-namespace \"\$1\" $served $codename $version" \
        "$codename" /dev/null "$mirror" >"$scratch/$codename.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!codenames[@]}"; do
    echo "== Debian ${codenames[$i]}: the repository as a user adds it, in a fresh minimal root"
    if ! wait "${pids[$i]}"; then
        status=1
        grep -q '^ok: \|^FAILED: ' "$scratch/${codenames[$i]}.log" || tail -n 40 "$scratch/${codenames[$i]}.log"
    fi
    grep -E '^(ok|FAILED): |^    apt: ' "$scratch/${codenames[$i]}.log" || true
done
exit "$status"
