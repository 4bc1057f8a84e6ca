# Debian 12, bookworm: what its tools need, as a leg's release and as this machine's.
# Sourced, not run.

# As a leg's release. Its package is a rebuild of the one for unstable that debian/
# describes, versioned as Debian versions its own (1.0-1~deb12u1), with the debhelper
# compatibility level and policy version its tools know (debhelper 13.11, policy 4.6.2);
# its dpkg 1.21 does not yet default Priority and Rules-Requires-Root, which are written.
number=12
compat_level=13
policy_version=4.6.2
# No reprotest leg (scripts/package/legs): its reprotest 0.7.23 calls its sudo 1.9.13 with
# -h, which that sudo refuses, so it could vary neither user nor host name. Its toolchain no
# longer changes; a change of the sources that breaks reproducibility shows on Debian 13.

# As this machine's release.
machine_packages=()
# Programs of other architectures run through qemu-user-static, registered with
# binfmt_misc by binfmt-support's update-binfmts.
machine_emulator_packages=(qemu-user-static binfmt-support)
# sbuild 0.85 resolves a cross build's dependencies with apt-ftparchive (apt-utils), which
# Debian 13's and later roots lack.
machine_cross_build_options=(--chroot-setup-commands="apt-get update -q"
    --chroot-setup-commands="apt-get install -y -q --no-install-recommends apt-utils")
# Debian 13's debconf leaves its temporary folder behind, which piuparts 1.1.7 does not yet
# know to ignore.
machine_piuparts_options=(--ignore=/var/cache/debconf/tmp.ci/)
# util-linux 2.38.1's unshare --map-auto takes, for root, the first range in /etc/subuid,
# whoever's it is; autopkgtest 5.28's unshare backend calls it so. As root it runs where
# those files give root's range alone (hooks/root-subids.sh).
machine_autopkgtest_prefix=()
((EUID != 0)) || machine_autopkgtest_prefix=("$checkout/scripts/package/hooks/root-subids.sh")
# mmdebstrap 1.3.5 leaves passwd and mount in a buildd root, which reprotest needs.
machine_buildd_root_lacks=()
