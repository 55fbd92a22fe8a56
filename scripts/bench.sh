#!/usr/bin/env bash
# Builds the release benchmarks and runs them; arguments go to every benchmark binary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${LX_BUILD_DIR:-build/bench}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLX_BUILD_TESTS=OFF -DLX_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD"
for b in "$BUILD"/bench/bench_*; do
  # Only the programs: the generated bench_*_autogen folders sit beside them.
  if [ -f "$b" ] && [ -x "$b" ]; then "$b" "$@"; fi
done
