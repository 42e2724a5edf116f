#!/usr/bin/env bash
# Builds the whole tree with clang (ASan + UBSan, libFuzzer coverage) in its own build folder: every
# library, quill-desktop, the tests and benchmarks (built, not run: test.sh runs them in its own
# build) and the libFuzzer targets of fuzz/, so that what only clang refuses shows up here. Then
# runs each target for a while over its seed corpus, all at once. New inputs go to a scratch
# folder, never into the checked-in seeds; a crashing input is kept under <build>/artifacts/<target>/.
#   scripts/fuzz.sh [SECONDS per target, default 20] [TARGET...]
# With TARGETs named, only those are built (a quick local run). Exits non-zero when the build
# fails or a target finds a crash, a leak or a broken check.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-20}
shift || true
BUILD_DIR=${QUILL_FUZZ_BUILD_DIR:-build/fuzz}
JOBS=${QUILL_JOBS:-$(nproc)}
CLANG=${QUILL_FUZZ_CLANG:-clang-14}
CLANGXX=${QUILL_FUZZ_CLANGXX:-clang++-14}

cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$CLANG" -DCMAKE_CXX_COMPILER="$CLANGXX" \
  -DQUILL_SANITIZE=ON -DQUILL_BUILD_TESTS=ON -DQUILL_BUILD_BENCH=ON -DQUILL_BUILD_FUZZ=ON > /dev/null

if [ $# -gt 0 ]; then
  TARGETS=("$@")
  cmake --build "$BUILD_DIR" -j "$JOBS" --target "${TARGETS[@]/#/fuzz_}"
else
  TARGETS=()
  for dir in fuzz/corpus/*/; do TARGETS+=("$(basename "$dir")"); done
  start=$(date +%s)
  cmake --build "$BUILD_DIR" -j "$JOBS"
  echo "clang build of the whole tree: $(( $(date +%s) - start )) s"
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/quill-fuzz-XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT

pids=()
for t in "${TARGETS[@]}"; do
  mkdir -p "$SCRATCH/$t" "$BUILD_DIR/artifacts/$t"
  "$BUILD_DIR/fuzz/fuzz_$t" "$SCRATCH/$t" "fuzz/corpus/$t" \
    -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$BUILD_DIR/artifacts/$t/" > "$SCRATCH/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!TARGETS[@]}"; do
  t=${TARGETS[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$SCRATCH/$t.log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$SCRATCH/$t.log" | tail -1 || true)
  echo "fuzz_$t: $status, ${runs:-?} runs, ${cov:-cov: ?}"
  if [ "$status" = FAILED ]; then
    tail -n 60 "$SCRATCH/$t.log"
  fi
done
exit $failed
