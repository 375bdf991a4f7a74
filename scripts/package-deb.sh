#!/usr/bin/env bash
# Builds the Debian package from the normal build folder (no second build):
#   scripts/package-deb.sh   ->   build/calvex_<version>_amd64.deb
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${CALVEX_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
rm -f "$build"/calvex_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/calvex_*.deb
