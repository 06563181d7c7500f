#!/usr/bin/env bash
# Builds and runs the whole test suite: a release build, an AddressSanitizer+UndefinedBehaviorSanitizer
# build, and the threaded tests under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/ensure-packages.sh
jobs=${RUX_JOBS:-$(nproc)}

echo "== release build"
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DRUX_BENCH=ON
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== address + undefined-behaviour sanitizers"
scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUX_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== thread sanitizer (threaded tests)"
scripts/build.sh build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUX_SANITIZE=thread
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j "$jobs" -R Threaded \
  --no-tests=ignore
echo "== all tests passed"
