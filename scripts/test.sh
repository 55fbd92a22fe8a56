#!/usr/bin/env bash
# Builds the debug tree and runs every test. Each test binary runs whole, as
# one process in shuffled order, the binaries side by side: every test runs,
# and none leans on files or state another test left behind. The last line
# counts the tests that passed and failed; a failing binary's log is printed,
# and its head names the seed that repeats the order (--gtest_random_seed=N).
# Arguments go to ctest instead, which runs each chosen test in a process of
# its own (e.g. -R Jet).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/check-includes.sh
bash scripts/check-file-cycles.sh
bash scripts/check-readme.sh
python3 scripts/check-session-reads.py
python3 scripts/check-session-reads-test.py
python3 scripts/check-guarded-controls.py
python3 scripts/check-guarded-controls-test.py
BUILD=${LX_BUILD_DIR:-build/debug}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLX_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD"

if (($# > 0)); then
  exec env QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD" -j"$(nproc)" --output-on-failure --timeout 300 "$@"
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# The largest binaries, which hold the most tests, start first.
binaries=()
while read -r _ binary; do
  binaries+=("$binary")
done < <(for dir in "$BUILD"/tests/*/; do
  binary="${dir%/}/test_$(basename "$dir")"
  [ -x "$binary" ] && echo "$(stat -c %s "$binary") $binary"
done | sort -rn)

started=$(date +%s)
running=0
for binary in "${binaries[@]}"; do
  name=$(basename "$binary")
  (
    if QT_QPA_PLATFORM=offscreen timeout 1800 "$binary" --gtest_shuffle >"$logs/$name.log" 2>&1; then
      echo ok >"$logs/$name.rc"
    else
      echo "failed ($?)" >"$logs/$name.rc"
    fi
  ) &
  if ((++running >= $(nproc))); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

passed=0
failed=0
skipped=0
bad=()
for binary in "${binaries[@]}"; do
  name=$(basename "$binary")
  log="$logs/$name.log"
  ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" | tail -1)
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -1)
  # Tests that skip themselves (a helper or a right this machine lacks) are
  # counted apart, neither passed nor failed.
  skip=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?,.*/\1/p' "$log" | tail -1)
  if [ "$(cat "$logs/$name.rc")" = ok ] && [ -n "$ran" ] && [ $((${ok:-0} + ${skip:-0})) = "$ran" ]; then
    passed=$((passed + ${ok:-0}))
    skipped=$((skipped + ${skip:-0}))
    echo "$name: ${ok:-0} passed${skip:+, $skip skipped}"
  else
    # A binary that ended early counts every test it had not passed or
    # skipped. Disabled tests (the children two-program tests start) are
    # listed too but never run: they are not counted.
    total=$("$binary" --gtest_list_tests --gtest_filter='-DISABLED_*:*.DISABLED_*:*/DISABLED_*' 2>/dev/null |
      grep -c '^  ' || true)
    missed=$((${total:-0} - ${ok:-0} - ${skip:-0}))
    ((missed > 0)) || missed=1
    passed=$((passed + ${ok:-0}))
    skipped=$((skipped + ${skip:-0}))
    failed=$((failed + missed))
    bad+=("$binary")
    echo "$name: $(cat "$logs/$name.rc"), ${ok:-0} of $total passed"
  fi
done
for binary in "${bad[@]}"; do
  echo "== $binary --gtest_shuffle:"
  cat "$logs/$(basename "$binary").log"
done
echo "Every test binary ran as one shuffled process in $(($(date +%s) - started)) s."
echo "$passed passed, $failed failed, $skipped skipped"
((failed == 0 && ${#bad[@]} == 0))
