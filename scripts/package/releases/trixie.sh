# Debian 13, trixie: what its tools need, as a leg's release and as this machine's.
# Sourced, not run.

# As a leg's release: a rebuild as for Debian 12 (releases/bookworm.sh), 1.0-1~deb13u1,
# with debhelper 13.24's compatibility level and policy 4.7.2; its dpkg 1.22 does not
# default Priority and Rules-Requires-Root either.
number=13
compat_level=13
policy_version=4.7.2

# As this machine's release.
# sbuild 0.89 sets up its namespace's network with ip, from iproute2, which it only
# recommends.
machine_packages=(iproute2)
# qemu-user-static is a transitional package; qemu-user-binfmt 10.0 registers the emulators
# through systemd-binfmt, which only a booted systemd runs: where it did not (a container),
# scripts/package/machine.sh writes the same file to the kernel.
machine_emulator_packages=(qemu-user qemu-user-binfmt)
machine_cross_build_options=()
machine_piuparts_options=()
machine_autopkgtest_prefix=()
# mmdebstrap 1.5 leaves out of a buildd root what reprotest needs beside the essential
# packages: passwd, whose useradd makes its other user, and mount, whose umount its
# clean-up calls.
machine_buildd_root_lacks=(passwd mount)
# mmdebstrap 1.5 hands apt a shell command that writes to one of its pipes by number, and
# /bin/sh (dash) reads a single digit there: with descriptors above 2 open, the pipe can be
# numbered 10 or more and every root fails ("Bad fd number"). Every root is made with the
# standard three alone (make_root in scripts/package/common.sh).
