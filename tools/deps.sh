#!/usr/bin/env bash
# Makes sure the Debian packages the build needs (tools/packages.txt, or the lists named as
# arguments) are installed: installs the missing ones when run as root, otherwise prints the
# one apt-get line that is missing and fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- "$here/packages.txt"
missing=()
while read -r pkg; do
  [ -z "$pkg" ] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < <(cat "$@")
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -o DPkg::Lock::Timeout=900
  apt-get install -y -o DPkg::Lock::Timeout=900 "${missing[@]}"
else
  echo "Missing build packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
