#include "engine/FileFormat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <string_view>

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
constexpr std::array<Signature, 42> kSignatures{{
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
    {0, "\0\0\0\x1C" "ftypavif"sv, "AVIF"},
}};

static_assert(kSignatures.back().format != nullptr, "every row of the table is filled in");

constexpr std::array<std::string_view, 14> kExtensionFormats{
    "AI", "JPG", "PNG", "GIF", "BMP", "RAW", "PSD", "PDF", "SVG", "TGA", "JPEG", "WEBP", "HEIC", "AVIF"};

constexpr std::size_t kHeadSize = 17;

bool MatchBytes(std::string_view buffer, std::size_t offset, std::string_view pattern) {
    return offset + pattern.size() <= buffer.size() && buffer.substr(offset, pattern.size()) == pattern;
}

std::string FormatFromBytes(const std::string& path) {
    // Non-blocking, so that a FIFO opens at once; only regular files are ever read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    std::string result;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > static_cast<off_t>(kHeadSize)) {
        char head[kHeadSize];
        const ssize_t n = ::read(fd, head, kHeadSize);
        if (n > 0) {
            const std::string_view buffer(head, static_cast<std::size_t>(n));
            for (const Signature& row : kSignatures) {
                if (MatchBytes(buffer, row.offset, row.bytes)) {
                    result = row.format;
                    break;
                }
            }
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

std::string FileTitle(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string DetectFileFormat(const std::string& path) {
    std::string result = FormatFromBytes(path);

    const std::string name = FileTitle(path);
    const std::size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');

    if (result == "PDF" && ext == "AI") result = "AI";
    if (result.empty()) {
        for (std::string_view known : kExtensionFormats) {
            if (ext == known) {
                result = ext;
                break;
            }
        }
    }
    return result;
}

}  // namespace ornifex
