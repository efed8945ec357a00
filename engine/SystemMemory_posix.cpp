#include <fstream>
#include <string>

#include "engine/SystemMemory.h"

namespace ornifex {

unsigned long long AvailableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    unsigned long long kilobytes = 0;
    std::string unit;
    while (in >> key >> kilobytes >> unit)
        if (key == "MemAvailable:") return kilobytes * 1024;
    return 0;
}

}  // namespace ornifex
