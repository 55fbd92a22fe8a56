#!/usr/bin/env bash
# Builds the release tree and starts the program; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${LX_BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLX_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target quorel
exec "$BUILD/app/quorel" "$@"
