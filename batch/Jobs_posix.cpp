#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "batch/Jobs.h"
#include "engine/SystemMemory.h"

namespace ornifex {

int AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

int AutomaticJobs() {
    const int cores = AvailableCores();
    const unsigned long long memory = AvailableMemory();
    if (memory == 0) return cores;
    const unsigned long long fit = memory / kBytesPerJob;
    return static_cast<int>(std::clamp<unsigned long long>(fit, 1, static_cast<unsigned long long>(cores)));
}

int ResolveJobs(int setting) {
    if (setting <= 0) return AutomaticJobs();
    return std::min(setting, kMostJobs);
}

}  // namespace ornifex
