#pragma once
// The figures of one benchmark program beside their references, in one
// table: each figure, its reference measured in the same run, the ratio
// figure / reference and the goal for that ratio. scripts/bench.sh gathers
// the rows of every program (LX_BENCH_TABLE names the file they are added
// to) and prints them together.
//
// Times are the median of a benchmark's repetitions where it repeats. A
// benchmark that runs with UseRealTime or UseManualTime is read by the wall
// clock (threads, files, start-up); the others by the CPU time of their
// thread, which the other programs sharing the machine do not inflate.
#include "bench/PeakMemory.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace bench {

// Seconds per iteration of a benchmark ("BM_Name" or "BM_Name/arg"); < 0
// when it did not run.
double Seconds(const std::string& name);

// A row of two benchmarks' times.
void Compare(const std::string& figure, const std::string& figureBench, const std::string& reference,
             const std::string& referenceBench, double goal = 0);
// A row of values measured otherwise, both in the unit given.
void Row(const std::string& figure, double value, const std::string& reference, double referenceValue,
         const std::string& unit, double goal = 0);
// A row of a value with a note in place of a reference.
void Value(const std::string& figure, double value, const std::string& unit, const std::string& note);

// Runs the benchmarks chosen on the command line, then adds the rows that
// rows() gives and prints them.
int RunAndReport(int argc, char** argv, const std::function<void()>& rows);

// Writes the file's dirty pages out and drops its pages from the operating
// system's cache, so that the next read comes from the disk.
bool EvictFromOsCache(const std::string& path);

} // namespace bench
