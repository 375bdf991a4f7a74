#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program: ./run.sh [FILE.Fac]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
app="${CALVEX_BUILD_DIR:-$root/build}/src/app"
# Until a quota library is chosen, the demo library opens in the sheet windows' quota panel.
config="${CALVEX_HOME:-$app}/ZorqConfig.ini"
if ! grep -qi '^DEK=' "$config" 2>/dev/null; then
  mkdir -p "$(dirname "$config")"
  printf '[system]\r\nDEK=%s\r\n' "$root/data/demo/demo-quota.DEK" >> "$config"
fi
exec "$app/calvex" "$@"
