#!/usr/bin/env bash
# Builds the debug tree and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/check-includes.sh
BUILD=${LX_BUILD_DIR:-build/debug}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLX_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD" -j"$(nproc)" --output-on-failure --timeout 300 "$@"
