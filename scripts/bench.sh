#!/usr/bin/env bash
# Builds the release benchmarks and runs them, then prints every figure beside
# its reference in one table. Arguments go to every benchmark program (for
# example --benchmark_filter=SelectLong); LX_BENCH=bench_jet runs one program
# only; LX_JOBS limits the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${LX_BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLX_BUILD_TESTS=OFF -DLX_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" ${LX_JOBS:+-j"$LX_JOBS"}

TABLE=$(mktemp)
trap 'rm -f "$TABLE"' EXIT
export LX_BENCH_TABLE="$TABLE"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Repeated and interleaved, so that a figure and its reference meet the same
# load of a shared machine; compared by their medians.
DEFAULT_ARGS=(--benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
  --benchmark_report_aggregates_only=true)
# A program that fails does not stop the others: its failure is named after
# the table, and the script then exits with failure.
failed=()
for b in "$BUILD"/bench/bench_*; do
  # Only the programs: the generated bench_*_autogen folders sit beside them.
  if [ ! -f "$b" ] || [ ! -x "$b" ]; then continue; fi
  name=$(basename "$b")
  if [ -n "${LX_BENCH:-}" ] && [ "$name" != "$LX_BENCH" ]; then continue; fi
  echo "== $name"
  rc=0
  "$b" "${DEFAULT_ARGS[@]}" "$@" || rc=$?
  if [ "$rc" != 0 ]; then
    echo "== $name failed (exit status $rc)"
    failed+=("$name (exit status $rc)")
  fi
done

echo
echo "Figures beside their references, measured in the same run (ratio = figure / reference;"
echo "goal = the largest ratio wanted; times are medians, CPU time for work on one thread, wall"
echo "time for files, threads and processes)"
{
  printf 'figure\tvalue\treference\tvalue\tratio\tgoal\tmet\n'
  cat "$TABLE"
} | column -t -s $'\t'
if ((${#failed[@]})); then
  echo
  echo "Programs that failed (their figures are missing from the table):"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
