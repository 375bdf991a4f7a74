#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program: ./run.sh [FILE.Fac]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${CALVEX_BUILD_DIR:-$root/build}/src/app/calvex" "$@"
