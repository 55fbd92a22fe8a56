/*
 * Runs the chosen benchmarks, keeps their times by name and turns them into a table of figures
 * beside references. RunAndReport drives it: Recorder fills the map behind Times() during the run,
 * then the caller's rows() looks times up through Compare or Seconds and appends to Lines(), and
 * PrintTable writes those lines out. Map and list last as long as the process, so a Compare made
 * before the run finds no times and adds nothing.
 */
#include "bench/BenchTable.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace bench {
namespace {

struct Line {
    std::string figure, value, reference, referenceValue, ratio, goal, met;
};

std::map<std::string, double>& Times()
{
    static std::map<std::string, double> times;
    return times;
}

std::vector<Line>& Lines()
{
    static std::vector<Line> lines;
    return lines;
}

// Takes a format with one conversion for a double; text beyond 63 characters is cut off.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Tests run from the smallest unit up: 0.00025 s fails the first and meets the second, giving
// "250.00 µs".
std::string TimeText(double seconds)
{
    if (seconds < 1e-6) {
        return Format("%.1f ns", seconds * 1e9);
    }
    if (seconds < 1e-3) {
        return Format("%.2f µs", seconds * 1e6);
    }
    if (seconds < 1) {
        return Format("%.1f ms", seconds * 1e3);
    }
    return Format("%.2f s", seconds);
}

void Add(const std::string& figure, const std::string& value, const std::string& reference,
         const std::string& referenceValue, double ratio, double goal)
{
    Line line{figure, value, reference, referenceValue, Format("%.2f", ratio), "", ""};
    // Without a positive goal both columns stay empty. The unrounded ratio is tested, so 1.004
    // against a goal of 1 shows "1.00", "<= 1.00" and "NO".
    if (goal > 0) {
        line.goal = Format("<= %.2f", goal);
        line.met = ratio <= goal ? "yes" : "NO";
    }
    Lines().push_back(line);
}

class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // A failed run leaves no time, so Seconds gives -1 and Compare drops the row.
            if (run.error_occurred) {
                continue;
            }
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            // The key below does not say which aggregate it holds, so a mean or deviation let
            // through would overwrite the median.
            if (aggregate && run.aggregate_name != "median") {
                continue;
            }
            // Built from function and arguments only: a run shown as "BM_X/8/real_time" is kept as
            // "BM_X/8", the name Compare must be given.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) {
                name += "/" + run.run_name.args;
            }
            // A median replaces the single runs it was taken from.
            if (!aggregate && run.repetitions > 1) {
                continue;
            }
            const bool wall = !run.run_name.time_type.empty();
            const double t = wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            // The multiplier is units per second: 2.5 in milliseconds becomes 2.5 / 1000 = 0.0025
            // s.
            Times()[name] = t / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintTable()
{
    const std::vector<Line>& lines = Lines();
    if (lines.empty()) {
        return;
    }
    std::printf("\n%-52s %14s  %-44s %14s %7s %8s\n", "figure", "value", "reference", "value", "ratio", "goal");
    for (const Line& l : lines) {
        std::printf("%-52s %14s  %-44s %14s %7s %8s %s\n", l.figure.c_str(), l.value.c_str(), l.reference.c_str(),
                    l.referenceValue.c_str(), l.ratio.c_str(), l.goal.c_str(), l.met.c_str());
    }
    if (const char* file = std::getenv("LX_BENCH_TABLE")) {
        if (FILE* out = std::fopen(file, "a")) {
            for (const Line& l : lines) {
                // An empty column is written as "-". The parameter must stay a reference: the
                // pointer returned is read by fprintf after the lambda has ended.
                auto field = [](const std::string& s) { return s.empty() ? "-" : s.c_str(); };
                std::fprintf(out, "%s\t%s\t%s\t%s\t%s\t%s\t%s\n", field(l.figure), field(l.value),
                             field(l.reference), field(l.referenceValue), field(l.ratio), field(l.goal),
                             field(l.met));
            }
            std::fclose(out);
        }
    }
    std::fflush(stdout);
}

} // namespace

double Seconds(const std::string& name)
{
    const auto it = Times().find(name);
    return it == Times().end() ? -1 : it->second;
}

void Compare(const std::string& figure, const std::string& figureBench, const std::string& reference,
             const std::string& referenceBench, double goal)
{
    const double f = Seconds(figureBench);
    const double r = Seconds(referenceBench);
    // The reference is the divisor, so it must be above 0, while a figure of 0 is accepted. Times
    // of 0.003 and 0.002 give "3.0 ms", "2.0 ms" and the ratio 1.50.
    if (f < 0 || r <= 0) {
        return; // not chosen by a filter
    }
    Add(figure, TimeText(f), reference, TimeText(r), f / r, goal);
}

void Row(const std::string& figure, double value, const std::string& reference, double referenceValue,
         const std::string& unit, double goal)
{
    // Written as negations so that a NaN is turned away too.
    if (!(value >= 0) || !(referenceValue > 0)) {
        return;
    }
    Add(figure, Format("%.1f ", value) + unit, reference, Format("%.1f ", referenceValue) + unit,
        value / referenceValue, goal);
}

void Value(const std::string& figure, double value, const std::string& unit, const std::string& note)
{
    if (!(value >= 0)) {
        return;
    }
    Lines().push_back({figure, Format("%.1f ", value) + unit, note, "", "", "", ""});
}

int RunAndReport(int argc, char** argv, const std::function<void()>& rows)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows; an argument still left ends the program before
    // anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    if (rows) {
        rows();
    }
    PrintTable();
    return 0;
}

bool EvictFromOsCache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::fdatasync(fd);
    // The sync comes first because the advice does not drop dirty pages. Offset 0 with length 0
    // covers the whole file. The result tells only whether the advice was accepted.
    const bool ok = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}

} // namespace bench
