#include "engine/TiffPages.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/ConversionPaths.h"
#include "engine/OutputFile.h"
#include "engine/PageByPage.h"
#include "engine/PositionalFile.h"

namespace ornifex {

namespace {

constexpr std::uint32_t kImageWidth = 256;
constexpr std::uint32_t kImageLength = 257;
constexpr std::uint32_t kShort = 3;
constexpr std::uint32_t kLong = 4;
// More entries than any directory holds; a count beyond it is not believed.
constexpr std::uint32_t kMostEntries = 4096;

// The file with the byte order its header names.
class TFile : public TPositionalFile {
public:
    using TPositionalFile::TPositionalFile;
    std::uint32_t Number(const unsigned char* bytes, std::size_t size) const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= static_cast<std::uint32_t>(bytes[bigEndian ? size - 1 - i : i]) << (8 * i);
        return value;
    }
    bool bigEndian = false;
};

}  // namespace

TPictureSize ReadTiffPages(const std::string& path) {
    TFile tiff(path);
    unsigned char header[8];
    if (!tiff.Read(0, header, sizeof header)) return {};
    if (header[0] == 'M' && header[1] == 'M')
        tiff.bigEndian = true;
    else if (header[0] != 'I' || header[1] != 'I')
        return {};
    if (tiff.Number(header + 2, 2) != 42) return {};
    TPictureSize size;
    std::set<std::uint32_t> seen;
    std::vector<unsigned char> entries;
    for (std::uint32_t directory = tiff.Number(header + 4, 4); directory != 0;) {
        if (!seen.insert(directory).second || size.frames >= kMostFramesCounted) return {};
        unsigned char count[2];
        if (!tiff.Read(directory, count, sizeof count)) return {};
        const std::uint32_t n = tiff.Number(count, 2);
        if (n == 0 || n > kMostEntries) return {};
        // The entries and the next directory's offset after them.
        entries.resize(std::size_t{n} * 12 + 4);
        if (!tiff.Read(std::uint64_t{directory} + 2, entries.data(), entries.size())) return {};
        unsigned long long width = 0, height = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const unsigned char* entry = entries.data() + std::size_t{i} * 12;
            const std::uint32_t tag = tiff.Number(entry, 2);
            if (tag != kImageWidth && tag != kImageLength) continue;
            const std::uint32_t type = tiff.Number(entry + 2, 2);
            if (tiff.Number(entry + 4, 4) != 1 || (type != kShort && type != kLong)) return {};
            const unsigned long long value = tiff.Number(entry + 8, type == kShort ? 2 : 4);
            (tag == kImageWidth ? width : height) = value;
        }
        if (width == 0 || height == 0) return {};
        ++size.frames;
        size.frameWidth = std::max(size.frameWidth, width);
        size.frameHeight = std::max(size.frameHeight, height);
        size.framePixels += width * height;
        directory = tiff.Number(entries.data() + std::size_t{n} * 12, 4);
    }
    if (size.frames == 0) return {};
    size.known = true;
    size.width = size.frameWidth;
    size.height = size.frameHeight;
    return size;
}

bool ConvertsTiffPages(const ConvertSettings& settings, const TPictureSize& pages) {
    return pages.known && pages.frames > 1 && settings.SaveFormat->Name != "GIF";
}

TConversionResult ConvertTiffPages(const ConvertSettings& settings, const std::string& path,
                                   const TPictureSize& pages) {
    const std::string sourcePath = AbsolutePath(path);
    if (settings.SaveFormat->Name == "TIFF") {
        TOutputFile output(settings, sourcePath, OutputExtension(*settings.SaveFormat));
        return ConvertImageTo(output, settings, "TIFF", 0, sourcePath, TFrames::Every());
    }
    return ConvertPageByPage(
        settings, sourcePath, static_cast<int>(pages.frames), [&](TOutputFile& output, int page) {
            return ConvertImageTo(output, settings, "TIFF", 0, sourcePath, TFrames::One(page - 1));
        });
}

}  // namespace ornifex
