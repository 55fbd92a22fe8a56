#pragma once
// The process's peak resident memory, as the benchmarks report it.
#include <cstdlib>
#include <fstream>
#include <string>

// VmHWM of /proc/self/status in KiB; -1 when it cannot be read.
inline long PeakMemoryKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}
