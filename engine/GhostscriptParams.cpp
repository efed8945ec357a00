#include "engine/GhostscriptParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/Text.h"
#include "engine/ToolCommandLine.h"

namespace ornifex {

namespace {

const std::string kPageSuffix = ".bmp";
// More pages than any real document has: a report claiming more is not believed.
constexpr int kMostPages = 1000000;

}  // namespace

std::string AiGhostscriptParams(const std::string& pngPath, const std::string& documentPath, int dpi) {
    return "-dNOPAUSE -dBATCH -dNOPROMPT -dQUIET -sDEVICE=pngalpha -r" + std::to_string(dpi) +
           " -sOutputFile=" + QuoteArg(EscapePercent(pngPath)) + " " + QuoteArg(documentPath);
}

std::string PdfGhostscriptParams(const std::string& fontFolder, const std::string& pagePrefix,
                                 const std::string& documentPath, int page) {
    const std::string range =
        page > 0 ? "-dFirstPage=" + std::to_string(page) + " -dLastPage=" + std::to_string(page) + " " : "";
    return "-dNOPAUSE -dBATCH -dNOPROMPT -dQUIET " + range + "-sFONTPATH=" + QuoteArg(fontFolder) +
           " -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sDEVICE=bmp16m -r384 -sOutputFile=" +
           QuoteArg(EscapePercent(pagePrefix) + "-%03d" + kPageSuffix) + " " + QuoteArg(documentPath);
}

std::string PdfDownscaledGhostscriptParams(const std::string& fontFolder, const std::string& tiffPath,
                                           const std::string& documentPath, int page, int factor) {
    const std::string number = std::to_string(page);
    return "-dNOPAUSE -dBATCH -dNOPROMPT -dQUIET -dFirstPage=" + number + " -dLastPage=" + number +
           " -sFONTPATH=" + QuoteArg(fontFolder) +
           " -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sDEVICE=tiffscaled24 -sCompression=none -r384 "
           "-dDownScaleFactor=" +
           std::to_string(factor) + " -sOutputFile=" + QuoteArg(EscapePercent(tiffPath)) + " " +
           QuoteArg(documentPath);
}

int PageDownscaleFactor(const TPageBox& box, int dpi) {
    if (dpi != 96) return 0;
    const TPageDots dots = PageDots(box);
    const bool quarters = box.known && dots.width % 4 <= 1 && dots.height % 4 <= 1;
    return quarters ? 4 : 2;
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
        int boxAt = 0;
        double box[4] = {};
        if (!result.known && std::sscanf(line.c_str(), " File has %d page", &count) == 1 && count >= 0 &&
            count <= kMostPages) {
            result.known = true;
            result.pages.assign(static_cast<std::size_t>(count), TPageBox{});
        } else if (std::sscanf(line.c_str(), "Page %d MediaBox: [%n", &page, &boxAt) == 1 && boxAt > 0 &&
                   ReadPlainNumbers(std::string_view(line).substr(static_cast<std::size_t>(boxAt)), box, 4) ==
                       4 &&
                   page >= 1 && static_cast<std::size_t>(page) <= result.pages.size()) {
            TPageBox& known = result.pages[static_cast<std::size_t>(page - 1)];
            known.known = true;
            known.width = std::fabs(box[2] - box[0]);
            known.height = std::fabs(box[3] - box[1]);
            // A page turned a quarter is drawn with its sides swapped.
            int turn = 0;
            const std::size_t rotate = line.find("Rotate = ");
            if (rotate != std::string::npos &&
                std::sscanf(line.c_str() + rotate, "Rotate = %d", &turn) == 1 &&
                (turn % 360 + 360) % 360 % 180 == 90)
                std::swap(known.width, known.height);
        }
    }
    return result;
}

TPageDots PageDots(const TPageBox& box) {
    if (!box.known) return {};
    const auto dots = [](double points) {
        // Ghostscript rounds a side to the nearest dot.
        const double d = std::floor(points * 384.0 / 72.0 + 0.5);
        // Beyond any real page, which keeps the arithmetic of callers finite for a hostile
        // MediaBox; a "nan" read from one gives nothing.
        constexpr double kMostDots = 1e9;
        return static_cast<unsigned long long>(d >= 0 ? std::min(d, kMostDots) : 0);
    };
    return {dots(box.width), dots(box.height)};
}

unsigned long long PageBitmapBytes(const TPageBox& box) {
    if (!box.known) return 0;
    const TPageDots dots = PageDots(box);
    const double rowBytes = std::ceil(static_cast<double>(dots.width) * 3 / 4) * 4;
    const double bytes = rowBytes * static_cast<double>(dots.height) + 54;
    return bytes >= 1.8e19 ? ~0ULL : static_cast<unsigned long long>(bytes);
}

std::string PageNumberName(int page) {
    std::string digits = std::to_string(page);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

}  // namespace ornifex
