#!/bin/sh
# steps/reprotest.sh's customize hook for mmdebstrap, with the root as $1: runs itself,
# copied to /srv with the source package and sbuild's build (/srv/control), in the root,
# where it installs the build dependencies, makes reprotest's other user and builds the
# source package again. What reprotest says and its status go to /srv/result.
set -eu
if [ "$1" != --in-root ]; then
    exec chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        sh /srv/reprotest.sh --in-root "$dsc_name" "$variations"
fi
dsc="$2" variations="$3"
cd /srv
apt-get build-dep -y -q --no-install-recommends -P nocheck "./$dsc" >/dev/null
useradd --create-home builder
mkdir result
status=0
DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck reprotest --vary="$variations" --min-cpus=1 \
    --control-build=/srv/control --store-dir=/srv/result/store "$dsc" -- null \
    >result/reprotest.log 2>&1 || status=$?
echo "$status" >result/status
