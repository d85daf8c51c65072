// What the window benchmarks share: where the data files are and what the
// process holds in memory.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string DataDir() {
    if (const char* dir = std::getenv("BASEPAD_DATA_DIR")) return dir;
#ifdef BASEPAD_DATA_DIR
    return BASEPAD_DATA_DIR;
#else
    return ".";
#endif
}

// A field of /proc/self/status in kB (VmRSS, VmHWM).
[[maybe_unused]] long StatusKb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// Starts a new peak (VmHWM) at the current resident size.
[[maybe_unused]] void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace
