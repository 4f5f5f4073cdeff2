#!/usr/bin/env bash
# The Debian package as a user gets it: make package, the menu entries, metainfo, package and
# manual pages checked with Debian's own tools, then the package installed, the game started
# through its menu entry's launcher under Xvfb and quit with the keys, and the package removed;
# see package_test.py. Needs root (it installs the package), a build (make build), and the
# packages of tests/package/packages.txt, packaging/packages.txt and tests/window/packages.txt.
# The checks after the package's build are bounded to ten minutes.
set -euo pipefail
cd "$(dirname "$0")/../.."
make package
exec timeout --kill-after=30 600 python3 -B -m tests.package.package_test "$@"
