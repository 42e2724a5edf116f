#!/usr/bin/env bash
# Builds the module and every test with AddressSanitizer and UndefinedBehaviorSanitizer, then runs
# all of them through CTest. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

BUILD_DIR=${QUILL_TEST_BUILD_DIR:-build/test}
JOBS=${QUILL_JOBS:-$(nproc)}

cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILL_SANITIZE=ON \
  -DQUILL_BUILD_TESTS=ON \
  -DQUILL_BUILD_BENCH=ON
cmake --build "$BUILD_DIR" -j "$JOBS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Picture tests render with Mesa's software rasteriser; CTest runs many at once, so keep each small.
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
ctest --test-dir "$BUILD_DIR" -j "$JOBS" --output-on-failure --no-tests=error "$@"

# Every fuzz target for a short while over its seeds, in a clang build of its own
# (QUILL_FUZZ_SECONDS=0 skips them; scripts/fuzz.sh runs them for longer).
FUZZ_SECONDS=${QUILL_FUZZ_SECONDS:-20}
if [ "$FUZZ_SECONDS" != 0 ]; then
  ./scripts/fuzz.sh "$FUZZ_SECONDS"
fi
