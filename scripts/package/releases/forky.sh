# Debian testing, forky, to be Debian 14: what its tools need, as a leg's release and as
# this machine's. Sourced, not run.

# Its tools are Debian 13's or newer, with the same quirks as this machine's release.
source "$(dirname "${BASH_SOURCE[0]}")/trixie.sh"
# As a leg's release: named by the release it will become, and sorting below that
# release's own build (1.0-1~deb14u0, scripts/package/leg.sh); its tools know what debian/
# asks for.
number=14
compat_level=
policy_version=
