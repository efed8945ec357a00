#include "engine/MagickResources.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/ProcessRunner.h"
#include "engine/Text.h"

namespace ornifex {

namespace {

// "16KP", "128MP", "256MiB", "1.5GiB", "200000000B", "15000": ImageMagick prints a decimal prefix
// without "i" and a binary one with it (a width of 16KP is 16000 pixels, as it refuses 16001).
unsigned long long ParseSize(std::string_view text) {
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || !(number > 0)) return 0;
    std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
    double scale = 1;
    constexpr std::string_view kPrefixes = "KMGTPE";
    if (!unit.empty() && kPrefixes.find(unit.front()) != std::string_view::npos) {
        const bool binary = unit.size() > 1 && unit[1] == 'i';
        for (std::size_t i = 0; i <= kPrefixes.find(unit.front()); ++i) scale *= binary ? 1024 : 1000;
        unit.remove_prefix(binary ? 2 : 1);
    }
    if (!(unit.empty() || unit == "B" || unit == "P")) return 0;
    const double value = std::floor(number * scale);
    return value >= 1.8e19 ? 0 : static_cast<unsigned long long>(value);
}

}  // namespace

TMagickResources ParseMagickResources(const std::string& listing) {
    TMagickResources limits;
    const std::pair<std::string_view, unsigned long long TMagickResources::*> fields[] = {
        {"width", &TMagickResources::width},
        {"height", &TMagickResources::height},
        {"area", &TMagickResources::area},
        {"memory", &TMagickResources::memory},
        {"map", &TMagickResources::map},
        {"disk", &TMagickResources::disk},
        {"list length", &TMagickResources::listLength},
    };
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const auto first = line.find_first_not_of(" \t");
        const std::string name = LowerAscii(line.substr(first, colon - first));
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t\r") + 1);
        for (const auto& [field, member] : fields)
            if (name == field) limits.*member = ParseSize(value);
    }
    return limits;
}

TMagickResources MagickResources() {
    static std::mutex mutex;
    static std::optional<TMagickResources> known;
    // Held while asking, so that conversions starting at once ask only once.
    std::lock_guard lock(mutex);
    if (known) return *known;
    const ToolRun run = RunTool(ToolPath(kMagickTool), "-list resource");
    if (run.Unfinished() || run.output.find("Resource limits") == std::string::npos) return {};
    known = ParseMagickResources(run.output);
    return *known;
}

}  // namespace ornifex
