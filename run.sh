#!/usr/bin/env bash
# Builds the desktop program (Release) and runs the module on the built-in fake host.
# Arguments are passed to quill-desktop (see --help).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

BUILD_DIR=${QUILL_RUN_BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILL_BUILD_TESTS=OFF -DQUILL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target quill-desktop
exec "$BUILD_DIR/app/desktop/quill-desktop" "$@"
