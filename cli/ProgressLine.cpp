#include "cli/ProgressLine.h"

#include <cstdio>

namespace ornifex {

std::string ClockText(std::chrono::seconds time) {
    const long long total = time.count() < 0 ? 0 : time.count();
    char buffer[32];
    if (total >= 3600)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", total / 60, total % 60);
    return buffer;
}

std::string ProgressLine(int done, int total, int failed, std::chrono::milliseconds elapsed) {
    std::string line = std::to_string(done) + "/" + std::to_string(total) + " files";
    if (failed > 0) line += ", " + std::to_string(failed) + " failed";
    line += ", " + ClockText(std::chrono::duration_cast<std::chrono::seconds>(elapsed)) + " elapsed";
    if (done > 0 && done < total) {
        const auto left = elapsed * (total - done) / done;
        line += ", about " + ClockText(std::chrono::duration_cast<std::chrono::seconds>(left)) + " left";
    }
    return line;
}

std::string InterruptedLine(int converted, int failed, int notConverted) {
    std::string line = "interrupted: " + std::to_string(converted) + " converted";
    if (failed > 0) line += ", " + std::to_string(failed) + " failed";
    return line + ", " + std::to_string(notConverted) + " not converted";
}

}  // namespace ornifex
