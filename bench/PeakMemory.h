#pragma once
// The process's resident memory, as the benchmarks report it: one reading
// of /proc/self/status for every benchmark program.
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench_memory_detail {

// A "Name:   1234 kB" line of /proc/self/status in KiB; -1 when it cannot be read.
inline long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return -1;
}

} // namespace bench_memory_detail

// The peak (VmHWM) in KiB; -1 when it cannot be read.
inline long PeakMemoryKiB()
{
    return bench_memory_detail::StatusKiB("VmHWM");
}

// The resident size now (VmRSS) in KiB; -1 when it cannot be read.
inline long ResidentMemoryKiB()
{
    return bench_memory_detail::StatusKiB("VmRSS");
}

// Makes the peak start again from the present size; false where the
// system does not allow it.
inline bool ResetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}
