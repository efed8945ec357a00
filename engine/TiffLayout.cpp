#include "engine/TiffLayout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace ornifex {

namespace {

constexpr std::uint16_t kPhotometric = 262;
constexpr std::uint16_t kSamplesPerPixel = 277;
constexpr std::uint16_t kPlanarConfiguration = 284;

constexpr std::uint16_t kMinIsWhite = 0;
constexpr std::uint16_t kMinIsBlack = 1;
constexpr std::uint16_t kSeparatePlanes = 2;

constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;

// More entries than any first directory holds; a count beyond it is not believed.
constexpr std::uint32_t kMostEntries = 4096;

class TiffReader {
public:
    explicit TiffReader(const std::string& path)
        : FFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
    ~TiffReader() {
        if (FFd >= 0) ::close(FFd);
    }
    TiffReader(const TiffReader&) = delete;
    TiffReader& operator=(const TiffReader&) = delete;

    bool Read(std::uint64_t offset, unsigned char* out, std::size_t size) const {
        if (FFd < 0) return false;
        return ::pread(FFd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
    }
    bool bigEndian = false;

    std::uint32_t Number(const unsigned char* bytes, std::size_t size) const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= static_cast<std::uint32_t>(bytes[bigEndian ? size - 1 - i : i]) << (8 * i);
        return value;
    }

private:
    int FFd;
};

struct Layout {
    std::uint16_t photometric = 0xFFFF;
    std::uint32_t samples = 1;  // the default when the tag is missing
    std::uint16_t planar = 1;
};

// The first directory of a classic little- or big-endian TIFF (BigTIFF is not looked at).
std::optional<Layout> FirstLayout(const std::string& path) {
    TiffReader tiff(path);
    unsigned char header[8];
    if (!tiff.Read(0, header, sizeof header)) return std::nullopt;
    const std::string_view order(reinterpret_cast<const char*>(header), 2);
    if (order == "MM")
        tiff.bigEndian = true;
    else if (order != "II")
        return std::nullopt;
    if (tiff.Number(header + 2, 2) != 42) return std::nullopt;
    const std::uint32_t directory = tiff.Number(header + 4, 4);
    unsigned char count[2];
    if (!tiff.Read(directory, count, sizeof count)) return std::nullopt;
    const std::uint32_t entries = tiff.Number(count, 2);
    if (entries == 0 || entries > kMostEntries) return std::nullopt;
    Layout layout;
    for (std::uint32_t i = 0; i < entries; ++i) {
        unsigned char entry[12];
        if (!tiff.Read(std::uint64_t{directory} + 2 + 12 * std::uint64_t{i}, entry, sizeof entry))
            return std::nullopt;
        const std::uint32_t tag = tiff.Number(entry, 2);
        const std::uint32_t type = tiff.Number(entry + 2, 2);
        if (tag != kPhotometric && tag != kSamplesPerPixel && tag != kPlanarConfiguration) continue;
        // Each is one number, kept in the entry itself.
        if (tiff.Number(entry + 4, 4) != 1) return std::nullopt;
        std::uint32_t value = 0;
        if (type == kShort)
            value = tiff.Number(entry + 8, 2);
        else if (type == kLong)
            value = tiff.Number(entry + 8, 4);
        else
            return std::nullopt;
        if (tag == kPhotometric)
            layout.photometric = static_cast<std::uint16_t>(value);
        else if (tag == kSamplesPerPixel)
            layout.samples = value;
        else
            layout.planar = static_cast<std::uint16_t>(value);
    }
    return layout;
}

}  // namespace

bool IsMisreadGreyAlphaTiff(const std::string& path) {
    const std::optional<Layout> layout = FirstLayout(path);
    if (!layout || layout->samples < 2) return false;
    if (layout->photometric == kMinIsBlack) return layout->planar == kSeparatePlanes;
    return layout->photometric == kMinIsWhite;
}

}  // namespace ornifex
