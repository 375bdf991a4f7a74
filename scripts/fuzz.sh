#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang into build-fuzz/ and runs each for a while.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     SECONDS per target, default 20 (or CALVEX_FUZZ_SECONDS)
# Seeds come from tests/fuzz/corpus/<target without "fuzz_">/ when present; new inputs collect in
# build-fuzz/fuzz-corpus/<target>/, crashing inputs in build-fuzz/fuzz-artifacts/. A finding fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${CALVEX_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-${CALVEX_FUZZ_SECONDS:-20}}"
shift || true

if [ "$#" -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for src in "$root"/tests/fuzz/fuzz_*.cpp; do
    [ -e "$src" ] || continue
    name=$(basename "$src" .cpp)
    targets+=("$name")
  done
fi
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz targets" >&2
  exit 0
fi

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCALVEX_FUZZ=ON -DCALVEX_BENCH=OFF
fi
cmake --build "$build" --target "${targets[@]}"

mkdir -p "$build/fuzz-artifacts"
for t in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$t"
  mkdir -p "$corpus"
  dirs=("$corpus")
  seeds="$root/tests/fuzz/corpus/${t#fuzz_}"
  [ -d "$seeds" ] && dirs+=("$seeds")
  echo "== $t: ${seconds}s"
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$t-" "${dirs[@]}"
done
