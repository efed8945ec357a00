#include "engine/SvgSize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>

namespace ornifex {

namespace {

// Enough for the comments and the document type declaration (which Illustrator fills with
// entities) that may stand before the root element.
constexpr std::size_t kMostBytesRead = 1 << 20;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The position after the end of the markup that starts at at ("<?...?>", "<!--...-->",
// "<!DOCTYPE ... [ ... ]>"), or npos when it does not end in text.
std::size_t PastMarkup(std::string_view text, std::size_t at) {
    if (text.compare(at, 2, "<?") == 0) {
        const auto end = text.find("?>", at + 2);
        return end == std::string_view::npos ? end : end + 2;
    }
    if (text.compare(at, 4, "<!--") == 0) {
        const auto end = text.find("-->", at + 4);
        return end == std::string_view::npos ? end : end + 3;
    }
    // A declaration: its end is the first '>' outside quotes and outside its [ ] subset.
    char quote = 0;
    int depth = 0;
    for (std::size_t i = at + 2; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

std::optional<double> Number(std::string_view& text) {
    while (!text.empty() && (IsSpace(text.front()) || text.front() == ',')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// A length in pixels at 96 dots per inch; 0 for a percentage, a font-relative or unknown unit.
double Length(std::string_view value) {
    const std::optional<double> number = Number(value);
    if (!number || *number <= 0) return 0;
    while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
    // ImageMagick's own renderer takes a point for a pixel where librsvg takes 4/3 of one: the
    // smaller keeps the rendering at least as wide as wanted with either, for the resize to take down.
    const std::pair<std::string_view, double> units[] = {
        {"", 1}, {"px", 1}, {"in", 96}, {"cm", 96 / 2.54}, {"mm", 96 / 25.4}, {"pt", 1}, {"pc", 16},
    };
    for (const auto& [unit, pixels] : units)
        if (value == unit) return *number * pixels;
    return 0;
}

double ViewBoxWidth(std::string_view value) {
    for (int i = 0; i < 2; ++i)
        if (!Number(value)) return 0;
    const std::optional<double> width = Number(value);
    return width && *width > 0 ? *width : 0;
}

}  // namespace

double SvgWidthOfText(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::size_t at = text.find('<');
    // Past the declarations, comments and instructions before the root element.
    while (at != std::string_view::npos && at + 1 < text.size() &&
           (text[at + 1] == '?' || text[at + 1] == '!')) {
        const std::size_t past = PastMarkup(text, at);
        at = past == std::string_view::npos ? past : text.find('<', past);
    }
    if (at == std::string_view::npos) return 0;
    std::size_t i = at + 1;
    const std::size_t nameEnd = std::min(text.size(), text.find_first_of(" \t\r\n/>", i));
    std::string_view name = text.substr(i, nameEnd - i);
    if (const auto colon = name.rfind(':'); colon != std::string_view::npos) name.remove_prefix(colon + 1);
    if (name != "svg") return 0;
    double width = 0, viewBoxWidth = 0;
    for (i = nameEnd; i < text.size();) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size() || text[i] == '>' || text[i] == '/') break;
        const std::size_t attributeEnd = text.find_first_of(" \t\r\n=>", i);
        if (attributeEnd == std::string_view::npos) return 0;
        const std::string_view attribute = text.substr(i, attributeEnd - i);
        i = attributeEnd;
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size() || text[i] != '=') return 0;
        ++i;
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return 0;
        const std::size_t valueEnd = text.find(text[i], i + 1);
        if (valueEnd == std::string_view::npos) return 0;
        const std::string_view value = text.substr(i + 1, valueEnd - i - 1);
        i = valueEnd + 1;
        if (attribute == "width") width = Length(value);
        if (attribute == "viewBox") viewBoxWidth = ViewBoxWidth(value);
    }
    return width > 0 ? width : viewBoxWidth;
}

double SvgWidth(const std::string& path) {
    // A regular file only: a FIFO nobody writes must not hold the conversion here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return 0;
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        text.resize(kMostBytesRead);
        std::size_t got = 0;
        for (ssize_t n = 1; n != 0 && got < text.size();) {
            n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno != EINTR) break;
            if (n > 0) got += static_cast<std::size_t>(n);
        }
        text.resize(got);
    }
    ::close(fd);
    return SvgWidthOfText(text);
}

}  // namespace ornifex
