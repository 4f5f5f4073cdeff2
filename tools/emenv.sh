#!/usr/bin/env bash
# Runs a command with what Debian's emscripten needs: its node modules (acorn and the rest,
# where Debian installs them) also for a node that is not Debian's own.
set -euo pipefail
modules=$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$' || true)
modules=${modules%/acorn/package.json}
export NODE_PATH="${modules:-/usr/share/nodejs}${NODE_PATH:+:$NODE_PATH}"
exec "$@"
