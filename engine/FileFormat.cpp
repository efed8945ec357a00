#include "engine/FileFormat.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "engine/ConversionPaths.h"
#include "engine/Text.h"

namespace ornifex {

namespace {

using namespace std::string_view_literals;

struct Signature {
    std::size_t offset;
    std::string_view bytes;
    const char* format;
};

// Tried in this order; the first match wins, so rows that share leading bytes are told apart by
// their position alone.
constexpr std::array<Signature, 46> kSignatures{{
    {0, "\xFF\xD8\xFF"sv, "JPG"},
    {0, "BM"sv, "BMP"},
    {0, "GIF8"sv, "GIF"},
    {8, "WEBP"sv, "WEBP"},
    {0, "I I"sv, "TIFF"},
    {0, "II*\0"sv, "TIFF"},
    {0, "MM\0*"sv, "TIFF"},
    {0, "MM\0+"sv, "TIFF"},
    {0, "8BPS"sv, "PSD"},
    {0, "IIU\0"sv, "RAW"},
    {0, "%PDF"sv, "PDF"},
    {0, "\x89PNG\r\n\x1A\n"sv, "PNG"},
    {4, "ftypheicftypl"sv, "HEIC"},
    {4, "ftypheic"sv, "RAW"},
    {0, "#?RA"sv, "HDR"},
    {0, "UHDR"sv, "UltraHDR"},
    {0, "%!PS"sv, "EPS"},
    {0, "\0\0\x01\0"sv, "ICO"},
    {0, "\xD7\xCD\xC6\x9A"sv, "WMF"},
    {0, "\x59\xA6\x6A\x95"sv, "RAS"},
    {0, "II\xBC"sv, "JXR"},
    {0, "jP  "sv, "JP2"},
    // The JPEG XL container's first box shares its length with a JPEG 2000 signature box.
    {0, "\0\0\0\x0CJXL \r\n\x87\n"sv, "JXL"},
    {0, "\0\0\0\x0C"sv, "JPEG2000"},
    {0, "FLIF"sv, "FLIF"},
    {0, "Sprite"sv, "SPRITE"},
    {0, "vrwal"sv, "VICAR"},
    {0, "ORCA"sv, "ORF"},
    {0, "FXTV"sv, "FTV"},
    {0, "AAI"sv, "AAI"},
    {0, "ART"sv, "ART"},
    {0, "Cine"sv, "CIN"},
    {0, "DCX"sv, "DCX"},
    {0, "DDS"sv, "DDS"},
    {0, "IIU"sv, "IIQ"},
    {0, "JBIG"sv, "JBIG"},
    {0, "JNG"sv, "JNG"},
    {0, "PCX"sv, "PCX"},
    {0, "PIC"sv, "PICT"},
    {0, "VIFF"sv, "VIFF"},
    {0, "XFTV"sv, "XCF"},
    {0, "YUVY"sv, "YUV"},
    {0,
     "\0\0\0\x1C"
     "ftypavif"sv,
     "AVIF"},
    {0, "\xFF\x0A"sv, "JXL"},  // a bare JPEG XL codestream
    // PostScript by its "%!" alone, and an EPS with a binary header that points at its PostScript;
    // both render through Ghostscript (PostScriptInput.h).
    {0, "%!"sv, "EPS"},
    {0, "\xC5\xD0\xD3\xC6"sv, "EPS"},
}};

static_assert(kSignatures.back().format != nullptr, "every row of the table is filled in");

// The Netpbm kinds and JPEG XL come last: their smallest files are too short for the byte test.
constexpr std::array<std::string_view, 20> kExtensionFormats{
    "AI",   "JPG",  "PNG",  "GIF",  "BMP", "RAW", "PSD", "PDF", "SVG", "TGA",
    "JPEG", "WEBP", "HEIC", "AVIF", "PBM", "PGM", "PPM", "PAM", "PNM", "JXL"};

constexpr std::size_t kHeadSize = 17;
constexpr std::size_t kLongestExtension = 4;

constexpr bool ExtensionsFit() {
    for (std::string_view e : kExtensionFormats)
        if (e.size() > kLongestExtension) return false;
    return true;
}
static_assert(ExtensionsFit(), "the extension buffer holds every listed extension");

bool MatchBytes(std::string_view buffer, std::size_t offset, std::string_view pattern) {
    return offset + pattern.size() <= buffer.size() && buffer.substr(offset, pattern.size()) == pattern;
}

// A Netpbm file's kind by its magic number, "P1" to "P7", which white space must follow: two
// letters alone would take in any text that starts with them.
const char* NetpbmFormat(std::string_view head) {
    if (head.size() < 3 || head[0] != 'P') return nullptr;
    const char next = head[2];
    if (next != ' ' && next != '\t' && next != '\n' && next != '\r') return nullptr;
    switch (head[1]) {
        case '1':
        case '4':
            return "PBM";
        case '2':
        case '5':
            return "PGM";
        case '3':
        case '6':
            return "PPM";
        case '7':
            return "PAM";
        default:
            return nullptr;
    }
}

// The format the first bytes name, or nullptr. A file's bytes count only when it holds more than
// 17; one read of 18 tells that without asking for the size, and only the first 17 are compared.
const char* FormatFromBytes(const std::string& path) {
    // Non-blocking, so that a FIFO or a device cannot hold detection.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    char head[kHeadSize + 1];
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n <= static_cast<ssize_t>(kHeadSize)) return nullptr;
    const std::string_view buffer(head, kHeadSize);
    for (const Signature& row : kSignatures) {
        if (MatchBytes(buffer, row.offset, row.bytes)) return row.format;
    }
    return NetpbmFormat(buffer);
}

// The text after the name's last full stop, upper-cased, when it can be one of kExtensionFormats.
std::string_view UpperExtension(std::string_view name, char (&out)[kLongestExtension]) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot - 1 > sizeof out) return {};
    std::size_t len = 0;
    for (char c : name.substr(dot + 1)) out[len++] = UpperAsciiLetter(c);
    return std::string_view(out, len);
}

// Formats named by an extension that the table above would also know by content, and the coder
// that reads each.
constexpr std::pair<std::string_view, const char*> kContentCoders[] = {
    {"JPG", "JPEG"}, {"JPEG", "JPEG"}, {"PNG", "PNG"},   {"GIF", "GIF"},   {"BMP", "BMP"},
    {"PSD", "PSD"},  {"WEBP", "WEBP"}, {"HEIC", "HEIC"}, {"AVIF", "AVIF"}, {"PBM", "PBM"},
    {"PGM", "PGM"},  {"PPM", "PPM"},   {"PAM", "PAM"},   {"PNM", "PNM"},
};

// Enough of a file's start to tell text from pictures, whose headers hold zero or high bytes.
constexpr std::size_t kTextSample = 4096;

bool LooksLikeText(std::string_view sample, bool cut) {
    for (std::size_t i = 0; i < sample.size();) {
        const auto c = static_cast<unsigned char>(sample[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
        if (c == 0x7F) return false;
        const std::size_t length = Utf8SequenceLength(sample, i);
        if (length == 0) {
            // A character cut by the end of the sample is still text.
            return cut && sample.size() - i < 4 && c >= 0xC2;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::string DetectFileFormat(const std::string& path) {
    const char* result = FormatFromBytes(path);
    const std::string name = FileNameOf(path);
    char buffer[kLongestExtension];
    const std::string_view ext = UpperExtension(name, buffer);

    if (result && ext == "AI" && std::string_view(result) == "PDF") return "AI";
    if (result) return result;
    for (std::string_view known : kExtensionFormats) {
        if (ext == known) return std::string(ext);
    }
    return {};
}

std::string ExtensionOnlyCoder(const std::string& path, const std::string& format) {
    if (FormatFromBytes(path)) return {};
    for (const auto& [name, coder] : kContentCoders)
        if (format == name) return coder;
    return {};
}

TFileContent ContentOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return TFileContent::Unknown;
    char sample[kTextSample + 1];
    const ssize_t n = ::read(fd, sample, sizeof sample);
    ::close(fd);
    if (n < 0) return TFileContent::Unknown;
    if (n == 0) return TFileContent::Empty;
    const bool cut = n > static_cast<ssize_t>(kTextSample);
    const std::string_view text(sample, cut ? kTextSample : static_cast<std::size_t>(n));
    return LooksLikeText(text, cut) ? TFileContent::Text : TFileContent::Binary;
}

}  // namespace ornifex
