#include "engine/GhostscriptParams.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "engine/CommandLine.h"

namespace ornifex {

namespace {

const std::string kPageSuffix = ".bmp";

// The part between "stem-" and ".bmp".
std::string PageNumberText(const std::string& name, const std::string& stem) {
    return name.substr(stem.size() + 1, name.size() - stem.size() - 1 - kPageSuffix.size());
}

bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string AiGhostscriptParams(const std::string& pngPath, const std::string& documentPath) {
    return "-dNOPAUSE -dBATCH -dNOPROMPT -dQUIET -sDEVICE=pngalpha -r96 -sOutputFile=" +
           QuoteArg(EscapePercent(pngPath)) + " " + QuoteArg(documentPath);
}

std::string PdfGhostscriptParams(const std::string& fontFolder, const std::string& pagePrefix,
                                 const std::string& documentPath) {
    return "-dNOPAUSE -dBATCH -dNOPROMPT -dQUIET -sFONTPATH=" + QuoteArg(fontFolder) +
           " -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sDEVICE=bmp16m -r384 -sOutputFile=" +
           QuoteArg(EscapePercent(pagePrefix) + "-%03d" + kPageSuffix) + " " + QuoteArg(documentPath);
}

bool IsPageFileOf(const std::string& name, const std::string& stem) {
    return name.size() >= stem.size() + 1 + kPageSuffix.size() && name.compare(0, stem.size(), stem) == 0 &&
           name[stem.size()] == '-' &&
           name.compare(name.size() - kPageSuffix.size(), kPageSuffix.size(), kPageSuffix) == 0;
}

std::vector<std::string> PageFilesInOrder(const std::vector<std::string>& names, const std::string& stem) {
    std::vector<std::string> pages;
    std::copy_if(names.begin(), names.end(), std::back_inserter(pages),
                 [&](const std::string& name) { return IsPageFileOf(name, stem); });
    // Numbered pages first, shorter numbers before longer ones; any other name after them by text.
    const auto key = [&](const std::string& name) {
        const std::string number = PageNumberText(name, stem);
        const bool numbered = AllDigits(number);
        return std::make_tuple(numbered ? 0 : 1, numbered ? number.size() : 0, number);
    };
    std::sort(pages.begin(), pages.end(),
              [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return pages;
}

}  // namespace ornifex
