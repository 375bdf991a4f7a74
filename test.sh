#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/install-deps.sh"
# A printer queue for the printing tests where the scheduler can be started (root); else they skip.
"$root/scripts/start-cups.sh" || true
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "${CALVEX_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j2 "$@"
