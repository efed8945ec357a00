#include "engine/GhostscriptMessages.h"

#include <string_view>

#include "engine/Text.h"

namespace ornifex {

std::string PasswordLine(const std::string& output) {
    // Ghostscript 10.00 (pdf/pdf_sec.c) on a PDF whose user password is not empty; the "Couldn't
    // initialise file" and "No pages will be processed" after it only follow from it.
    constexpr std::string_view kPhrase = "requires a password";
    std::string_view rest(output);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (LowerAscii(std::string(line)).find(kPhrase) == std::string::npos) continue;
        const auto start = line.find_first_not_of(" \t*");
        line = start == std::string_view::npos ? std::string_view{} : line.substr(start);
        const auto last = line.find_last_not_of(" \t\r");
        return std::string(line.substr(0, last == std::string_view::npos ? 0 : last + 1));
    }
    return {};
}

}  // namespace ornifex
