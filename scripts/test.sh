#!/usr/bin/env bash
# Builds the debug tree and runs every test: each test alone under ctest, then
# each test binary whole, as one process in shuffled order, so that no test
# leans on files or state another test left behind. Arguments go to ctest
# (e.g. -R Jet) and then skip the shuffled runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/check-includes.sh
bash scripts/check-readme.sh
BUILD=${LX_BUILD_DIR:-build/debug}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLX_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD" -j"$(nproc)" --output-on-failure --timeout 300 "$@"

if (($# > 0)); then
  exit 0
fi

# A failing binary's log is printed; its head names the seed that repeats the
# order (--gtest_random_seed=N).
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
running=0
for dir in "$BUILD"/tests/*/; do
  dir=${dir%/}
  binary="$dir/test_$(basename "$dir")"
  [ -x "$binary" ] || continue
  (QT_QPA_PLATFORM=offscreen timeout 900 "$binary" --gtest_shuffle >"$logs/$(basename "$binary").log" 2>&1 ||
    echo "$binary" >>"$logs/failed") &
  if ((++running >= $(nproc))); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
if [ -s "$logs/failed" ]; then
  while read -r binary; do
    echo "== $binary --gtest_shuffle failed:"
    cat "$logs/$(basename "$binary").log"
  done <"$logs/failed"
  exit 1
fi
echo "Every test binary passed as one shuffled process."
