#include "engine/GhostscriptParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <tuple>

#include "engine/CommandLine.h"

namespace ornifex {

namespace {

const std::string kPageSuffix = ".bmp";
// More pages than any real document has: a report claiming more is not believed.
constexpr int kMostPages = 1000000;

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
                                 const std::string& documentPath, int page) {
    const std::string range =
        page > 0 ? "-dFirstPage=" + std::to_string(page) + " -dLastPage=" + std::to_string(page) + " " : "";
    return "-dNOPAUSE -dBATCH -dNOPROMPT -dQUIET " + range + "-sFONTPATH=" + QuoteArg(fontFolder) +
           " -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sDEVICE=bmp16m -r384 -sOutputFile=" +
           QuoteArg(EscapePercent(pagePrefix) + "-%03d" + kPageSuffix) + " " + QuoteArg(documentPath);
}

std::string PdfInfoGhostscriptParams(const std::string& documentPath) {
    return "-dNODISPLAY -dNOPAUSE -dBATCH -dNOPROMPT -dQUIET -dPDFINFO " + QuoteArg(documentPath);
}

TPdfPages ParsePdfInfo(const std::string& report) {
    TPdfPages result;
    std::istringstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        int count = 0;
        int page = 0;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!result.known && std::sscanf(line.c_str(), " File has %d page", &count) == 1 && count >= 0 &&
            count <= kMostPages) {
            result.known = true;
            result.pages.assign(static_cast<std::size_t>(count), TPageBox{});
        } else if (std::sscanf(line.c_str(), "Page %d MediaBox: [%lf %lf %lf %lf]", &page, &x0, &y0, &x1, &y1) ==
                       5 &&
                   page >= 1 && static_cast<std::size_t>(page) <= result.pages.size()) {
            TPageBox& box = result.pages[static_cast<std::size_t>(page - 1)];
            box.known = true;
            box.width = std::fabs(x1 - x0);
            box.height = std::fabs(y1 - y0);
        }
    }
    return result;
}

unsigned long long PageBitmapBytes(const TPageBox& box) {
    if (!box.known) return 0;
    constexpr double kDotsPerPoint = 384.0 / 72.0;
    // Beyond any real page; keeps the arithmetic below finite for a hostile MediaBox.
    constexpr double kMostDots = 1e9;
    const double width = std::min(std::ceil(box.width * kDotsPerPoint), kMostDots);
    const double height = std::min(std::ceil(box.height * kDotsPerPoint), kMostDots);
    const double rowBytes = std::ceil(width * 3 / 4) * 4;
    const double bytes = rowBytes * height + 54;
    return bytes >= 1.8e19 ? ~0ULL : static_cast<unsigned long long>(bytes);
}

std::string PageNumberName(int page) {
    std::string digits = std::to_string(page);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return digits;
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
