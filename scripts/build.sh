#!/usr/bin/env bash
# Configures (once) and builds the project into build/ with Ninja.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${CALVEX_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Re-run moc for targets whose source list changed since their last moc run (a new test file in an
# existing folder is otherwise not picked up by this CMake's automoc step).
cmake --build "$build" --target rebuild_cache >/dev/null
while IFS= read -r stamp; do
  dir=$(dirname "$stamp")
  info="$(dirname "$dir")/CMakeFiles/$(basename "$dir").dir/AutogenInfo.json"
  [ "$info" -nt "$stamp" ] && rm -f "$stamp"
done < <(find "$build" -path '*_autogen/timestamp' 2>/dev/null)
cmake --build "$build" -- -k 0
