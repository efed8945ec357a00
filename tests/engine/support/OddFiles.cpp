#include "tests/engine/support/OddFiles.h"

#include <algorithm>
#include <stdexcept>

namespace ornifex::test {

namespace {

void PutLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t GetLittle(const std::string& in, std::size_t at, int bytes) {
    if (at + static_cast<std::size_t>(bytes) > in.size()) throw std::runtime_error("TIFF cut short");
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint32_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
    return value;
}

}  // namespace

std::string TiffFile(std::vector<TTiffEntry> entries, const std::vector<std::string>& strips) {
    std::string body;
    std::vector<std::uint32_t> offsets, counts;
    for (const std::string& strip : strips) {
        offsets.push_back(static_cast<std::uint32_t>(8 + body.size()));
        counts.push_back(static_cast<std::uint32_t>(strip.size()));
        body += strip;
        if (body.size() % 2) body += '\0';  // directories start on a word boundary
    }
    entries.push_back({273, 4, offsets});
    entries.push_back({279, 4, counts});
    std::sort(entries.begin(), entries.end(),
              [](const TTiffEntry& a, const TTiffEntry& b) { return a.tag < b.tag; });
    const std::uint32_t directory = static_cast<std::uint32_t>(8 + body.size());
    std::uint32_t spill = directory + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
    std::string table, values;
    for (const TTiffEntry& entry : entries) {
        const int size = entry.type == 3 ? 2 : 4;
        std::string packed;
        for (const std::uint32_t value : entry.values) PutLittle(packed, value, size);
        PutLittle(table, entry.tag, 2);
        PutLittle(table, entry.type, 2);
        PutLittle(table, static_cast<std::uint32_t>(entry.values.size()), 4);
        if (packed.size() <= 4) {
            table += packed + std::string(4 - packed.size(), '\0');
        } else {
            PutLittle(table, spill + static_cast<std::uint32_t>(values.size()), 4);
            values += packed;
        }
    }
    std::string out = "II*";
    out += '\0';
    PutLittle(out, directory, 4);
    out += body;
    PutLittle(out, static_cast<std::uint32_t>(entries.size()), 2);
    out += table;
    PutLittle(out, 0, 4);
    return out + values;
}

std::vector<std::string> GradientStrips(int width, int height, int samples, int bits, bool separatePlanes) {
    const auto value = [&](int channel, int x, int y) -> std::uint32_t {
        const std::uint32_t top = bits == 16 ? 65535 : 255;
        // Each channel runs its own way, so that swapped or lost channels show.
        const int along = channel % 2 == 0 ? x : y;
        const int extent = (channel % 2 == 0 ? width : height) - 1;
        const std::uint32_t v = static_cast<std::uint32_t>(along) * top / static_cast<std::uint32_t>(extent);
        return channel % 3 == 2 ? top - v : v;
    };
    const int bytes = bits / 8;
    std::vector<std::string> strips(separatePlanes ? samples : 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < samples; ++c)
                PutLittle(strips[separatePlanes ? c : 0], value(c, x, y), bytes);
    return strips;
}

std::string GradientTiff(int width, int height, int photometric, int colourSamples,
                         const std::vector<std::uint32_t>& extraSamples, int bits, bool separatePlanes) {
    const int samples = colourSamples + static_cast<int>(extraSamples.size());
    std::vector<TTiffEntry> entries{
        {256, 4, {static_cast<std::uint32_t>(width)}},
        {257, 4, {static_cast<std::uint32_t>(height)}},
        {258, 3,
         std::vector<std::uint32_t>(static_cast<std::size_t>(samples), static_cast<std::uint32_t>(bits))},
        {259, 3, {1}},
        {262, 3, {static_cast<std::uint32_t>(photometric)}},
        {277, 3, {static_cast<std::uint32_t>(samples)}},
        {278, 4, {static_cast<std::uint32_t>(height)}},
        {284, 3, {separatePlanes ? 2u : 1u}},
    };
    if (!extraSamples.empty()) entries.push_back({338, 3, extraSamples});
    return TiffFile(entries, GradientStrips(width, height, samples, bits, separatePlanes));
}

std::string OldStyleLzw(const std::string& data) {
    constexpr std::uint32_t kClear = 256, kEnd = 257;
    // Literal codes only, with a clear code before the table grows past 9-bit codes.
    std::vector<std::uint32_t> codes{kClear};
    int sinceClear = 0;
    for (const unsigned char byte : data) {
        if (sinceClear == 200) {
            codes.push_back(kClear);
            sinceClear = 0;
        }
        codes.push_back(byte);
        ++sinceClear;
    }
    codes.push_back(kEnd);
    // Least significant bit first: what tells libtiff the old style from the new.
    std::string out;
    std::uint32_t bits = 0;
    int held = 0;
    for (const std::uint32_t code : codes) {
        bits |= code << held;
        held += 9;
        while (held >= 8) {
            out += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            held -= 8;
        }
    }
    if (held > 0) out += static_cast<char>(bits & 0xFF);
    return out;
}

std::string RgbTiff(int width, int height, bool oldStyleLzw) {
    const std::string pixels = GradientStrips(width, height, 3, 8, false).front();
    return TiffFile({{256, 4, {static_cast<std::uint32_t>(width)}},
                     {257, 4, {static_cast<std::uint32_t>(height)}},
                     {258, 3, {8, 8, 8}},
                     {259, 3, {oldStyleLzw ? 5u : 1u}},
                     {262, 3, {2}},
                     {277, 3, {3}},
                     {278, 4, {static_cast<std::uint32_t>(height)}},
                     {284, 3, {1}}},
                    {oldStyleLzw ? OldStyleLzw(pixels) : pixels});
}

std::string OldJpegTiff(const std::string& jpeg, int width, int height) {
    // The whole JPEG file is the one strip, and JPEGInterchangeFormat points at it too.
    return TiffFile({{256, 4, {static_cast<std::uint32_t>(width)}},
                     {257, 4, {static_cast<std::uint32_t>(height)}},
                     {258, 3, {8, 8, 8}},
                     {259, 3, {6}},
                     {262, 3, {6}},
                     {277, 3, {3}},
                     {278, 4, {static_cast<std::uint32_t>(height)}},
                     {284, 3, {1}},
                     {513, 4, {8}},
                     {514, 4, {static_cast<std::uint32_t>(jpeg.size())}},
                     {530, 3, {2, 2}}},
                    {jpeg});
}

std::string WithDirectoryLoop(std::string tiff) {
    if (tiff.compare(0, 4, std::string("II*\0", 4)) != 0)
        throw std::runtime_error("not a little-endian TIFF");
    const std::uint32_t first = GetLittle(tiff, 4, 4);
    std::uint32_t directory = first;
    for (;;) {
        const std::size_t next = directory + 2 + 12 * std::size_t{GetLittle(tiff, directory, 2)};
        const std::uint32_t following = GetLittle(tiff, next, 4);
        if (following == 0) {
            if (directory == first) throw std::runtime_error("a TIFF of one picture");
            for (int i = 0; i < 4; ++i) tiff[next + i] = static_cast<char>((first >> (8 * i)) & 0xFF);
            return tiff;
        }
        directory = following;
    }
}

}  // namespace ornifex::test
