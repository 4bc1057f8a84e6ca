#!/usr/bin/env bash
# Makes a release: every file it publishes, in one folder laid out for a plain static web
# host, signed and checked. In two steps, as an archive makes its releases, so that no
# signing key is ever within reach of a build:
#   build   release/build.sh, where none of the keys can be reached (release/keyless.sh): from the
#           committed HEAD of a clean work tree, the Debian packages of each leg and the
#           Windows program, unsigned, into UNSIGNED, with the SHA256SUMS of them all;
#   sign    from UNSIGNED, every file held to those sums, on this machine or one that does
#           nothing else (with a checkout of the same commit):
#   - the Debian packages in an apt repository (debian/: pool, dists with signed indices)
#     with the key users trust it by (quendra-finder-archive-keyring.pgp, and .asc), the
#     package that keeps it up to date on their machines (quendra-finder-archive-keyring, in
#     every suite) and a deb822 source file for each Debian release
#     (debian/CODENAME/quendra-finder.sources);
#   - the Windows program signed (Authenticode, timestamped), then its installer and
#     portable .zip made from it, the installer signed too; both signatures also published
#     apart (windows/VERSION/*.sig), so that anyone who rebuilds the unsigned files from the
#     same commit can attach them and get the signed bytes;
#   - winget manifests for the installer and the .zip (winget/manifests/...);
#   - SHA256SUMS of every file, and its signature, SHA256SUMS.asc.
# Without a step named, it runs both, the build with the keys taken out of its environment.
# The sign step without UNSIGNED re-signs the release already in OUTPUT (after a key was
# extended or replaced, or for a new base URL): the indices, keyring, source files,
# manifests and sums are made anew, and no published package or download changes.
# The release is made in a folder beside OUTPUT (by default dist) and takes its place only
# once every check passed. Where OUTPUT holds an earlier release, it is checked with this
# release's keys and published into: the pools and the Windows files keep every version,
# and the indices, sums and signatures are made anew over all of them.
#
# Usage: scripts/release.sh [build|sign] [--test] [--base-url URL] [--output FOLDER]
#                           [--unsigned FOLDER] [LEG...]
#   LEG: what scripts/package.sh builds; by default every release and architecture.
#   --test: a test release, signed with throwaway keys (made once in build/release/test-keys)
#       and marked as such in its keys' names, its indices and a TEST-RELEASE file.
#   --base-url: where the folder will be served from (or RELEASE_BASE_URL), https://; it goes
#       into the source files and the winget manifests. A test release defaults to
#       https://downloads.example.com/quendra-finder.
#   --unsigned: where the build step leaves its files and the sign step takes them from
#       (build/release/unsigned).
# Exit status: 0 once the release is in place (or built); 75 when Debian testing cannot be
# built on right now (as scripts/package.sh finds, while packages migrate), and 1 for
# anything else, both with the earlier release, if any, left as it was. A test release goes
# on without the legs that cannot be built on right now, and says so.
#
# The keys come from the sign step's environment, never from the repository:
#   RELEASE_GPG_KEY           the repository's OpenPGP key (Ed25519, or RSA of 3072 bits or
#                             more), its whole fingerprint (or several, while one key
#                             replaces another); in GNUPGHOME or gpg's default home
#   RELEASE_CODESIGN_PKCS12   the code-signing certificate and key, as PKCS#12,
#   RELEASE_CODESIGN_PASSWORD_FILE   with its password in this file; or, on a token:
#   RELEASE_CODESIGN_PKCS11_URI, RELEASE_CODESIGN_PKCS11_MODULE and
#   RELEASE_CODESIGN_CERTS    the key's PKCS#11 URI, the token's module, the certificates
#                             (PEM); the token's PIN, if any, in RELEASE_CODESIGN_PASSWORD_FILE
#   RELEASE_TIMESTAMP_URL     an RFC 3161 timestamp server
#   RELEASE_CODESIGN_CA, RELEASE_TIMESTAMP_CA   the roots the signatures are verified against
#   RELEASE_EARLIER_GPG_KEY   after a key was replaced, the fingerprint of the key that signed
#                             the release already in OUTPUT, which is checked with it
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

source release/common.sh

step=both
case "${1:-}" in
build | sign) step="$1" && shift ;;
esac
test_release=false
base_url="${RELEASE_BASE_URL:-}"
output=dist
unsigned=build/release/unsigned
legs=()
while (($#)); do
    case "$1" in
    --test) test_release=true ;;
    --base-url) base_url="${2:?--base-url needs a URL}" && shift ;;
    --output) output="${2:?--output needs a folder}" && shift ;;
    --unsigned) unsigned="${2:?--unsigned needs a folder}" && shift ;;
    -*) fail "unknown option $1 (see the top of $0)" ;;
    *) legs+=("$1") ;;
    esac
    shift
done
((${#legs[@]})) || legs=(bookworm trixie forky bookworm:arm64 trixie:arm64 trixie:armhf)

# Checked before a build, which the sign step would only refuse after.
if [[ "$step" != build ]]; then
    $test_release && base_url="${base_url:-https://downloads.example.com/quendra-finder}"
    [[ -n "$base_url" ]] || fail "no base URL: give --base-url or RELEASE_BASE_URL"
    [[ "$base_url" == https://* ]] ||
        fail "the base URL $base_url is not https://: users would fetch the keyring and the downloads unauthenticated"
    base_url="${base_url%/}"
fi

if [[ "$step" != sign ]]; then
    # No key within the build's reach: it runs where the settings that name them are gone
    # and the folders that hold them, the user's home and agents are empty
    # (release/keyless.sh, which these settings tell what to hide); a test release's keys
    # are made only after it. The build step alone refuses to run with them in its
    # environment (release/build.sh).
    build=(bash release/build.sh "$unsigned" "${legs[@]}")
    [[ "$step" == build ]] || build=(bash release/keyless.sh --keep "$(dirname "$unsigned")" "${build[@]}")
    status=0
    "${build[@]}" || status=$?
    if [[ "$step" == build ]] || ((status != 0 && status != 75)); then
        exit "$status"
    fi
    if ((status == 75)); then
        if ! $test_release; then
            echo "release: Debian testing cannot be built on right now (above): no release is made" >&2
            exit 75
        fi
        # A test release goes on without it, so that the rest is still made and checked.
        echo "== Debian testing cannot be built on right now (above): this test release is of" \
            "$(cd "$unsigned/debian" && echo *)"
    fi
fi

# The sign step makes the installer and the .zip, but compiles nothing.
bash scripts/install-missing.sh apt-utils gnupg sqv osslsigncode python3-yaml python3-jsonschema \
    xz-utils openssl dpkg-dev git wixl msitools python3-olefile

refuse_unclean_tree "a release is made from a commit alone"
# The files to sign, each as the build made it, from this very commit; or none, to re-sign.
resign=false
if [[ -f "$unsigned/SHA256SUMS" ]]; then
    [[ "$(cat "$unsigned/COMMIT" 2>/dev/null)" == "$(git rev-parse HEAD)" ]] ||
        fail "$unsigned was built from another commit than this checkout's HEAD"
    (cd "$unsigned" && sha256sum --quiet --strict -c SHA256SUMS >&2) ||
        fail "files in $unsigned are not those the build made (above): nothing is signed"
    stray="$(cd "$unsigned" && comm -23 <(find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort) \
        <(sed 's/^[0-9a-f]*  //' SHA256SUMS | LC_ALL=C sort))"
    [[ -z "$stray" ]] || fail "$unsigned holds files the build did not make: $stray"
    odd="$(tree_oddities "$unsigned")"
    [[ -z "$odd" ]] || fail "$unsigned holds what is not a plain file or folder with a plain name: $odd"
elif [[ "$step" == sign && -d "$output" ]]; then
    resign=true
else
    fail "nothing to sign: $unsigned holds no build (scripts/release.sh build), nor $output a release"
fi
version="$(bash release/version.sh)" || exit 1

keys=build/release/test-keys
if $test_release; then
    use_test_keys "$keys"
    label="Quendra Finder TEST RELEASE, never trust"
else
    label="Quendra Finder"
    missing=()
    [[ -n "${RELEASE_GPG_KEY:-}" ]] || missing+=(RELEASE_GPG_KEY)
    if [[ -n "${RELEASE_CODESIGN_PKCS11_URI:-}" ]]; then
        [[ -n "${RELEASE_CODESIGN_PKCS11_MODULE:-}" ]] || missing+=(RELEASE_CODESIGN_PKCS11_MODULE)
        [[ -n "${RELEASE_CODESIGN_CERTS:-}" ]] || missing+=(RELEASE_CODESIGN_CERTS)
    else
        [[ -n "${RELEASE_CODESIGN_PKCS12:-}" ]] || missing+=("RELEASE_CODESIGN_PKCS12 (or RELEASE_CODESIGN_PKCS11_URI)")
        [[ -n "${RELEASE_CODESIGN_PASSWORD_FILE:-}" ]] || missing+=(RELEASE_CODESIGN_PASSWORD_FILE)
    fi
    for name in RELEASE_TIMESTAMP_URL RELEASE_CODESIGN_CA RELEASE_TIMESTAMP_CA; do
        [[ -n "${!name:-}" ]] || missing+=("$name")
    done
    ((${#missing[@]} == 0)) ||
        fail "missing keys or settings: ${missing[*]} (see the top of $0, or --test for a test release)"
fi
# Several keys, apart by spaces, sign side by side while one replaces another
# (docs/releasing.md). apt on Debian 13 (sqv) takes no key weaker than these, nor one whose
# bindings are made with SHA-1. Each is named by its whole fingerprint, which no other key
# has, and must stay valid for six months: users' apt refuses the repository the day it
# expires, and only an update brings them the key extended.
signing_keys=()
for key in $RELEASE_GPG_KEY; do
    [[ "$key" =~ ^[0-9A-Fa-f]{40}$|^[0-9A-Fa-f]{64}$ ]] ||
        fail "the key $key is not named by its whole fingerprint (40 or 64 hexadecimal digits)"
    gpg --batch --list-secret-keys "$key" >/dev/null 2>&1 ||
        fail "gpg has no secret key $key${GNUPGHOME:+ in $GNUPGHOME}"
    ! gpg --batch --export "$key" | gpg --batch --list-packets 2>/dev/null |
        awk '/sigclass 0x1[038]/ { binding = 1; next } binding && /digest algo 2,/ { found = 1 } { binding = 0 } END { exit !found }' ||
        fail "the key $key is bound with SHA-1, which apt on Debian 13 refuses: bind it anew (gpg --quick-set-expire, with SHA-256)"
    # The primary key, whose expiry ends its subkeys', and each subkey that signs (a smart
    # card's, as a rule), any of which gpg may sign with: each strong enough for apt, and
    # valid for six months more. gpg's listing is read as data, each field of its form.
    while IFS=: read -r type validity length algorithm id _ expires _ _ _ _ capabilities _; do
        [[ "$type" == pub || "$type" == sub ]] || continue
        [[ "$type" == pub || ("$capabilities" == *s* && "$validity" != [erid]) ]] || continue
        [[ "$length" =~ ^[0-9]+$ && "$algorithm" =~ ^[0-9]+$ && "$expires" =~ ^[0-9]*$ && "$id" =~ ^[0-9A-F]+$ ]] ||
            fail "gpg lists the key $key in a form this script does not read"
        what="the key $key"
        [[ "$type" == pub ]] || what="the signing subkey $id of $key"
        [[ "$algorithm" == 22 || ("$algorithm" == 1 && "$length" -ge 3072) ]] ||
            fail "$what is too weak for apt (algorithm $algorithm, $length bits): make an Ed25519 key, or RSA of 3072 bits or more"
        [[ -z "$expires" ]] || ((expires > $(date +%s) + 183 * 86400)) ||
            fail "$what expires on $(date -u -d "@$expires" +%F), within six months: extend it first (gpg --quick-set-expire, docs/releasing.md)"
    done < <(gpg --batch --with-colons --fixed-list-mode --list-keys "$key" 2>/dev/null)
    # Users compare the keyring they download with the fingerprint the README gives.
    $test_release || grep -qiF "$key" README.md ||
        fail "README.md does not give the fingerprint of the key $key, which users compare with the keyring they download: write it there and commit (docs/releasing.md)"
    signing_keys+=(--local-user "$key")
done
export RELEASE_GPG_KEY
# osslsigncode reaches a token through OpenSSL's PKCS#11 engine.
[[ -z "${RELEASE_CODESIGN_PKCS11_URI:-}" ]] || bash scripts/install-missing.sh libengine-pkcs11-openssl
# A PIN on the command line would be there for anyone to read in /proc.
[[ "${RELEASE_CODESIGN_PKCS11_URI:-}" != *pin-value=* ]] ||
    fail "RELEASE_CODESIGN_PKCS11_URI holds the token's PIN (pin-value): give it in RELEASE_CODESIGN_PASSWORD_FILE"
for name in RELEASE_CODESIGN_PKCS12 RELEASE_CODESIGN_PASSWORD_FILE RELEASE_CODESIGN_CERTS \
    RELEASE_CODESIGN_CA RELEASE_TIMESTAMP_CA; do
    [[ -z "${!name:-}" || -r "${!name}" ]] || fail "$name names ${!name}, which cannot be read"
done

# The release is made beside its place, then moved there.
mkdir -p "$(dirname "$output")"
stage="$(mktemp -d "$(dirname "$output")/.$(basename "$output").new.XXXXXX")"
work="$(mktemp -d)"
timestamp_authority=
# A test release's GnuPG home is its own, and so is the agent gpg starts for it, and its
# timestamp server. Each step of the clean-up goes on when one before it fails (the server
# ended already).
clean_up() {
    ! $test_release || gpgconf --kill gpg-agent || true
    [[ -z "$timestamp_authority" ]] || kill "$timestamp_authority" 2>/dev/null || true
    rm -rf "$stage" "$work"
}
trap clean_up EXIT
! $test_release || start_timestamp_authority "$work/timestamps.log" || exit 1
if [[ -d "$output" ]]; then
    # Fetched back from the web host, it is trusted only once it passes every check with
    # this release's own keys, not the keyring it holds itself. Its Windows files may be
    # signed by an earlier certificate (they are renewed every year or so): the sums, which
    # only these keys sign, hold their bytes.
    if [[ -e "$output/TEST-RELEASE" ]] && ! $test_release; then
        fail "$output holds a test release: a release is never published into one"
    fi
    echo "== checking the release already in $output with this release's keys"
    # At the base URL it was made for, which a re-signing may change.
    earlier_url="$(awk '/^URIs: / { sub(/^URIs: /, ""); sub(/\/debian$/, ""); print; exit }' \
        "$output"/debian/*/*.sources 2>/dev/null || true)"
    # shellcheck disable=SC2086 # one fingerprint a word
    gpg --batch --export-options export-minimal --export $RELEASE_GPG_KEY ${RELEASE_EARLIER_GPG_KEY:-} \
        >"$work/keyring.pgp"
    env -u RELEASE_CODESIGN_CERTS -u RELEASE_CODESIGN_PKCS12 RELEASE_KEYRING="$work/keyring.pgp" \
        bash release/check_release.sh "$output" "${earlier_url:-$base_url}" ||
        fail "the release already in $output fails its checks (above) with this release's keys: nothing is published into it"
    echo "== publishing into the release already in $output"
    cp -a "$output/." "$stage/"
    rm -f "$stage/SHA256SUMS" "$stage/SHA256SUMS.asc" "$stage/TEST-RELEASE"
fi
chmod 755 "$stage"

# Puts a file into the tree under `path`; a file already there must have the same bytes,
# since what was published once stays as it was.
publish() {
    local file="$1" path="$stage/$2"
    if [[ -e "$path" ]]; then
        cmp -s "$file" "$path" || fail "$2 is published already with other bytes"
        return
    fi
    mkdir -p "$(dirname "$path")"
    cp "$file" "$path"
    chmod 644 "$path"
}

# Authenticode: signs `in` into `out`, timestamped, and verifies the signature.
authenticode() {
    local in="$1" out="$2"
    local signer=(-pkcs12 "${RELEASE_CODESIGN_PKCS12:-}" -readpass "${RELEASE_CODESIGN_PASSWORD_FILE:-}")
    if [[ -n "${RELEASE_CODESIGN_PKCS11_URI:-}" ]]; then
        signer=(-pkcs11module "$RELEASE_CODESIGN_PKCS11_MODULE" -key "$RELEASE_CODESIGN_PKCS11_URI"
            -certs "$RELEASE_CODESIGN_CERTS")
        [[ -z "${RELEASE_CODESIGN_PASSWORD_FILE:-}" ]] || signer+=(-readpass "$RELEASE_CODESIGN_PASSWORD_FILE")
    fi
    osslsigncode sign "${signer[@]}" -ts "$RELEASE_TIMESTAMP_URL" -h sha256 -n "Quendra Finder" \
        -i "$base_url" -in "$in" -out "$out" >"$work/sign.log" 2>&1 ||
        fail "osslsigncode could not sign $(basename "$in"): $(tail -n 3 "$work/sign.log")"
    verify_authenticode "$out"
}
verify_authenticode() {
    osslsigncode verify -CAfile "$RELEASE_CODESIGN_CA" -TSA-CAfile "$RELEASE_TIMESTAMP_CA" \
        -in "$1" >"$work/verify.log" 2>&1 ||
        fail "the signature of $1 does not verify: $(grep -iE 'error|failed' "$work/verify.log" | head -n 5)"
}
# Extracts `signed`'s signature into `signature` and checks that attaching it to
# `unsigned` gives the signed bytes.
detach() {
    local signed="$1" unsigned="$2" signature="$3"
    osslsigncode extract-signature -in "$signed" -out "$signature" >/dev/null
    osslsigncode attach-signature -CAfile "$RELEASE_CODESIGN_CA" -TSA-CAfile "$RELEASE_TIMESTAMP_CA" \
        -sigin "$signature" -in "$unsigned" -out "$work/attached" >/dev/null 2>&1 || true
    cmp -s "$signed" "$work/attached" ||
        fail "$(basename "$unsigned") with its detached signature is not the signed file"
    rm "$work/attached"
}

name="$(dpkg-parsechangelog -S Source)"
publisher="$(sed -n 's/^set(publisher "\(.*\)")$/\1/p' windows/CMakeLists.txt)"
windows="windows/$version"
msi="quendra-finder-$version-x64.msi"
if ! $resign; then
    echo "== the Debian packages"
    for built in "$unsigned"/debian/*/; do
        codename="$(basename "$built")" && codename="${codename%%:*}"
        debian_codename "$codename" || fail "$unsigned/debian holds $(printf %q "$codename"), not a leg"
        for file in "$built"*; do
            publish "$file" "debian/pool/$codename/main/${name:0:1}/$name/$(basename "$file")"
        done
    done

    echo "== the Windows program, signed, and its installer and .zip"
    unsigned_exe="$unsigned/windows/quendra-finder.exe"
    mkdir -p "$work/windows"
    authenticode "$unsigned_exe" "$work/quendra-finder.exe"
    detach "$work/quendra-finder.exe" "$unsigned_exe" "$work/quendra-finder-$version-x64.exe.sig"
    # The maker's website, as the build found it, goes into the installer's markup: a host name.
    website="$(cat "$unsigned/windows/website")"
    [[ "$website" =~ ^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$ ]] ||
        fail "$unsigned/windows/website is not a host name: $(printf %q "$website")"
    /usr/bin/python3 windows/make_packages.py "$version" "$publisher" "$website" \
        "$work/quendra-finder.exe" "$unsigned/windows/quendra-finder.ico" windows/quendra-finder.wxs "$work/windows"
    msi_version="$(msiinfo export "$work/windows/$msi" Property | sed -n 's/^ProductVersion\t//p' | tr -d '\r')"
    [[ "$msi_version" == "$version" ]] || fail "the versions disagree: the installer says $msi_version, the project $version"
    authenticode "$work/windows/$msi" "$work/$msi"
    detach "$work/$msi" "$work/windows/$msi" "$work/$msi.sig"
    for file in "$work/$msi" "$work/$msi.sig" "$work/quendra-finder-$version-x64.exe.sig" \
        "$work/windows/quendra-finder-$version-x64.zip"; do
        publish "$file" "$windows/$(basename "$file")"
    done
else
    echo "== re-signing the release in $output: nothing new is published"
    windows="windows/$(ls "$stage/windows" | sort -V | tail -n 1)"
    version="${windows#windows/}"
    [[ "$version" =~ ^[0-9]+(\.[0-9]+)*$ ]] || fail "the release in $output holds no windows/VERSION folder"
    msi="quendra-finder-$version-x64.msi"
fi

# Each suite's source file, made anew, as the base URL may have changed.
for pool in "$stage"/debian/pool/*/; do
    codename="$(basename "$pool")"
    debian_codename "$codename" || fail "debian/pool/$(printf %q "$codename") is not named as a Debian release is"
    mkdir -p "$stage/debian/$codename"
    cat >"$stage/debian/$codename/$name.sources" <<SOURCES
Types: deb
URIs: $base_url/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/$name-archive-keyring.pgp
SOURCES
done

echo "== the keyring, and the package that keeps it up to date in every suite"
# Only what apt needs: the keys, their user IDs and their own signatures on them.
# shellcheck disable=SC2086 # one fingerprint a word
gpg --batch --export-options export-minimal --export $RELEASE_GPG_KEY >"$stage/$name-archive-keyring.pgp"
# shellcheck disable=SC2086
gpg --batch --export-options export-minimal --armor --export $RELEASE_GPG_KEY \
    >"$stage/$name-archive-keyring.asc"
keyring_package="$(bash release/keyring_package.sh "$stage/$name-archive-keyring.pgp" "$work/keyring")"
for pool in "$stage"/debian/pool/*/; do
    publish "$keyring_package" "debian/pool/$(basename "$pool")/main/${name:0:1}/$name-archive-keyring/$(basename "$keyring_package")"
done

echo "== the apt repository's indices, signed"
bash release/apt_repository.sh "$stage/debian" "$label"

echo "== the winget manifests"
/usr/bin/python3 release/make_winget.py "$version" "$base_url" "$stage" "$windows/$msi" \
    "$windows/quendra-finder-$version-x64.zip" "$publisher" "$stage/winget"

if $test_release; then
    cat >"$stage/TEST-RELEASE" <<'TEST'
THIS IS A TEST RELEASE. Its files are signed with throwaway keys made for testing it:
trust none of them, install none of them, publish none of them.
TEST
fi
(cd "$stage" && write_sums)
gpg --batch --quiet --yes "${signing_keys[@]}" --digest-algo SHA512 --armor \
    --detach-sign --output "$stage/SHA256SUMS.asc" "$stage/SHA256SUMS"
# Every file for everyone to read, whatever the releaser's umask.
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +

echo "== checking the release"
# The signatures must outlive their certificate.
export RELEASE_REQUIRE_TIMESTAMP=1
bash release/check_release.sh "$stage" "$base_url"

# Into place, by renames within one file system: the earlier release, if any, goes beside
# it, and comes back if the new one cannot take its place.
earlier=
if [[ -d "$output" ]]; then
    earlier="$(mktemp -d "$(dirname "$output")/.$(basename "$output").earlier.XXXXXX")"
    mv -T "$output" "$earlier"
fi
if ! mv -T "$stage" "$output"; then
    [[ -z "$earlier" ]] || mv -T "$earlier" "$output"
    fail "the release could not take the place of $output, which is as it was"
fi
[[ -z "$earlier" ]] || rm -rf "$earlier"
$test_release && echo "== THIS IS A TEST RELEASE, signed with throwaway keys: never publish it"
echo "== the release of Quendra Finder $version is in $output ($(du -sh "$output" | cut -f1))"
