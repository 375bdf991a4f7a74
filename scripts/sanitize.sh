#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the tests there. The first fault stops the test executable that made it (halt
# on error), so a use after free or an undefined call fails the run where it happens.
#   scripts/sanitize.sh [ctest arguments...]
# Leaks are not reported: Qt keeps allocations for the life of the process that LeakSanitizer would
# count. Benchmarks are not built. The fuzz targets have their own sanitizer build (scripts/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${CALVEX_ASAN_BUILD_DIR:-$root/build-asan}"
# -O1 and line tables only: quicker to build on a small machine, still exact stack traces.
flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DCALVEX_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
CALVEX_BUILD_DIR="$build" "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$build"
ctest --output-on-failure -j2 "$@"
