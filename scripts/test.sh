#!/usr/bin/env bash
# Builds and runs the whole test suite: the format check, a release build, clang-tidy over its sources, an
# AddressSanitizer+UndefinedBehaviorSanitizer build, the threaded tests under ThreadSanitizer, and on
# x86-64 hosts an x86 (32-bit) release build of what hosts and runners of both bitnesses share: the
# engine library, the runner, the shared-memory exchange and their tests, which also run each bitness's
# host against the other's runner.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/ensure-packages.sh
jobs=${RUX_JOBS:-$(nproc)}

echo "== format"
scripts/format.sh --check

x86=false
[ "$(dpkg --print-architecture)" = amd64 ] && x86=true
if $x86; then
  echo "== x86 build"
  RUX_TARGETS="rux_engine rux_runner rux_plugin_tests rux_runner_tests" scripts/build.sh build/x86 \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i386-linux-gnu.cmake" -DCMAKE_BUILD_TYPE=Release
fi

echo "== release build"
scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DRUX_BENCH=ON

echo "== clang-tidy"
RUX_JOBS=$jobs scripts/tidy.sh build/release

other=()
$x86 && other=(env RUX_OTHER_BITNESS_BUILD="$root/build/x86")
"${other[@]}" ctest --test-dir build/release --output-on-failure -j "$jobs"

if $x86; then
  echo "== x86 tests"
  RUX_OTHER_BITNESS_BUILD="$root/build/release" \
    ctest --test-dir build/x86 --output-on-failure -j "$jobs" -L '^(plugin|runner)$'
fi

echo "== address + undefined-behaviour sanitizers"
scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUX_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== corpus smoke run over Free Pascal's sources (address + undefined-behaviour sanitizers)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  RUX_JOBS=$jobs scripts/corpus-smoke.sh build/asan

echo "== thread sanitizer (threaded tests)"
scripts/build.sh build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUX_SANITIZE=thread
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j "$jobs" -R Threaded \
  --no-tests=ignore
echo "== all tests passed"
