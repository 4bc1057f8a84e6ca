#!/bin/sh
# sbuild's post-build command for a cross build that built the test suite: writes the built
# tree, as it lies in the build root, to TAR, for steps/emulated.sh to run it on its
# architecture. The tree goes where it was built, where its test files name it.
# Usage (sbuild fills in the rest): hand-out-built-tree.sh TAR %SBUILD_PKGBUILD_DIR %SBUILD_CHROOT_EXEC
set -eu
tar="$1" built="$2"
shift 2
"$@" tar -c -C / ".$built" >"$tar"
