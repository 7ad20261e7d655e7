#pragma once
// The process's resident memory, for benchmarks that report how much a step grows it.
#include <fstream>
#include <string>

namespace qj::bench {

/// Resident megabytes now, or the peak since the last resetPeak.
inline double residentMB(bool peak)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = peak ? "VmHWM:" : "VmRSS:";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

/// Starts the peak again from the resident memory of now.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace qj::bench
