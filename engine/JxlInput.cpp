#include "engine/JxlInput.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/ConversionPaths.h"
#include "engine/MagickParams.h"
#include "engine/MagickResources.h"
#include "engine/OutputFile.h"
#include "engine/PhotoMetadata.h"
#include "engine/PictureLimits.h"
#include "engine/PositionalFile.h"
#include "engine/ProcessRunner.h"
#include "engine/RunFolder.h"
#include "engine/SpecialFolders.h"
#include "engine/SystemMemory.h"
#include "engine/ToolCommandLine.h"
#include "engine/ToolControl.h"

namespace ornifex {

namespace {

// Boxes walked before the codestream is given up on; real files have a handful.
constexpr int kMostBoxes = 64;
// Enough of the codestream for its size and image metadata up to the extra channels' count.
constexpr std::size_t kHeaderBytes = 64;

// The codestream's bits, least significant first, as its header is packed.
class TBits {
public:
    explicit TBits(const unsigned char* bytes, std::size_t size) : FBytes(bytes), FSize(size) {}
    std::uint32_t Take(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++FAt) {
            if (FAt / 8 >= FSize) {
                FShort = true;
                return 0;
            }
            value |= static_cast<std::uint32_t>((FBytes[FAt / 8] >> (FAt % 8)) & 1) << i;
        }
        return value;
    }
    // A size as the header stores one without the multiple-of-eight shortcut.
    std::uint32_t Size() {
        static constexpr int kBits[] = {9, 13, 18, 30};
        return 1 + Take(kBits[Take(2)]);
    }
    bool cutShort() const { return FShort; }

private:
    const unsigned char* FBytes;
    std::size_t FSize;
    std::size_t FAt = 0;
    bool FShort = false;
};

// A size header's width and height, as the codestream's and the intrinsic size store them.
void TakeSize(TBits& bits, unsigned long long& width, unsigned long long& height) {
    const bool small = bits.Take(1) != 0;
    height = small ? (bits.Take(5) + 1ull) * 8 : bits.Size();
    const std::uint32_t ratio = bits.Take(3);
    static constexpr unsigned long long kRatios[][2] = {{1, 1},  {12, 10}, {4, 3}, {3, 2},
                                                        {16, 9}, {5, 4},   {2, 1}};
    if (ratio != 0)
        width = height * kRatios[ratio - 1][0] / kRatios[ratio - 1][1];
    else
        width = small ? (bits.Take(5) + 1ull) * 8 : bits.Size();
}

// A field stored as one of four kinds, picked by two bits: a value, or so many bits plus an offset.
struct TChoice {
    int bits;  // 0: the offset alone
    std::uint32_t offset;
};
std::uint32_t TakeChoice(TBits& bits, const TChoice (&choices)[4]) {
    const TChoice& choice = choices[bits.Take(2)];
    return choice.offset + (choice.bits > 0 ? bits.Take(choice.bits) : 0);
}

void SkipPreview(TBits& bits) {
    static constexpr TChoice kEighths[4] = {{0, 16}, {0, 32}, {5, 1}, {9, 33}};
    static constexpr TChoice kPixels[4] = {{6, 1}, {8, 65}, {10, 321}, {12, 1345}};
    const bool eighths = bits.Take(1) != 0;
    TakeChoice(bits, eighths ? kEighths : kPixels);
    if (bits.Take(3) == 0) TakeChoice(bits, eighths ? kEighths : kPixels);
}

void SkipAnimation(TBits& bits) {
    TakeChoice(bits, {{0, 100}, {0, 1000}, {10, 1}, {30, 1}});
    TakeChoice(bits, {{0, 1}, {0, 1001}, {8, 1}, {10, 1}});
    TakeChoice(bits, {{0, 0}, {3, 0}, {16, 0}, {32, 0}});
    bits.Take(1);
}

// The size and the samples from the header that follows the codestream's FF 0A: the image
// metadata after the size, up to its count of extra channels.
TJxlHeader CodestreamHeader(const unsigned char* header, std::size_t size) {
    TBits bits(header, size);
    unsigned long long width = 0, height = 0;
    TakeSize(bits, width, height);
    if (bits.cutShort()) return {};
    TJxlHeader read;
    read.size.known = true;
    read.size.width = read.size.frameWidth = width;
    read.size.height = read.size.frameHeight = height;
    read.size.frames = 1;
    read.size.framePixels = width * height;
    if (bits.Take(1) != 0) {  // every field as it stands when left out: eight bits, nothing extra
        read.samplesKnown = !bits.cutShort();
        read.bitsPerSample = 8;
        return read;
    }
    if (bits.Take(1) != 0) {
        bits.Take(3);  // orientation, which djxl applies
        if (bits.Take(1) != 0) TakeSize(bits, width, height);
        if (bits.Take(1) != 0) SkipPreview(bits);
        read.animated = bits.Take(1) != 0;
        if (read.animated) SkipAnimation(bits);
    }
    read.floatSamples = bits.Take(1) != 0;
    if (read.floatSamples) {
        read.bitsPerSample = TakeChoice(bits, {{0, 32}, {0, 16}, {0, 24}, {6, 1}});
        bits.Take(4);
    } else {
        read.bitsPerSample = TakeChoice(bits, {{0, 8}, {0, 10}, {0, 12}, {6, 1}});
    }
    bits.Take(1);  // whether 16-bit buffers suffice
    read.extraChannels = TakeChoice(bits, {{0, 0}, {0, 1}, {4, 2}, {12, 1}});
    read.samplesKnown = !bits.cutShort();
    return read;
}

std::uint64_t Be(const unsigned char* p, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | p[i];
    return value;
}

// One box of the container: its kind, and where its content starts and ends (end ~0: at the end of
// the file). Not ok when no box header stands at the offset, or its length is not one.
struct TBox {
    bool ok = false;
    unsigned char type[4] = {};
    std::uint64_t content = 0;
    std::uint64_t end = 0;
    bool Is(const char* kind) const { return std::memcmp(type, kind, 4) == 0; }
};

TBox ReadBox(const TPositionalFile& file, std::uint64_t at) {
    unsigned char header[16];
    TBox box;
    if (!file.Read(at, header, 8)) return box;
    std::uint64_t length = Be(header, 4);
    box.content = at + 8;
    if (length == 1) {
        if (!file.Read(at + 8, header + 8, 8)) return box;
        length = Be(header + 8, 8);
        box.content = at + 16;
    }
    std::memcpy(box.type, header + 4, 4);
    if (length == 0) {
        box.end = ~0ull;
    } else if (length < box.content - at || length > ~0ull - at) {
        return box;
    } else {
        box.end = at + length;
    }
    box.ok = true;
    return box;
}

// The line of djxl's output that tells what was wrong: neither its banner nor its byte count.
std::string DjxlComplaint(const std::string& output) {
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        if (!line.empty() && line.rfind("JPEG XL decoder", 0) != 0 && line.rfind("Read ", 0) != 0)
            return line;
        at = end + 1;
    }
    return {};
}

}  // namespace

TJxlHeader ReadJxlHeader(const std::string& path) {
    const TPositionalFile file(path);
    unsigned char header[16];
    unsigned char start[kHeaderBytes];
    if (!file.Read(0, header, 2)) return {};
    if (header[0] == 0xFF && header[1] == 0x0A) {
        const std::size_t got = file.ReadSome(2, start, sizeof start);
        return CodestreamHeader(start, got);
    }
    std::uint64_t at = 0;
    bool metadata = false;
    bool walked = false;  // to the end of the file
    TJxlHeader read;
    for (int count = 0; count < kMostBoxes; ++count) {
        const TBox box = ReadBox(file, at);
        if (!box.ok) break;
        // EXIF, XMP, JUMBF, or any of them compressed.
        for (const char* kind : {"Exif", "xml ", "jumb", "brob"})
            if (box.Is(kind)) metadata = true;
        const bool whole = box.Is("jxlc");
        if (!read.size.known && (whole || box.Is("jxlp"))) {
            // A partial codestream box starts with its index; the header may run past its end, into
            // the next one, and is then not read beyond its size.
            const std::uint64_t stream = box.content + (whole ? 0 : 4);
            std::size_t got = file.ReadSome(stream, start, sizeof start);
            if (box.end > stream && box.end - stream < got) got = static_cast<std::size_t>(box.end - stream);
            if (got < 2 || start[0] != 0xFF || start[1] != 0x0A) return {};
            read = CodestreamHeader(start + 2, got - 2);
            if (!read.size.known) return {};
        }
        if (box.end == ~0ull) {
            walked = true;
            break;
        }
        at = box.end;
        if (file.AtEnd(at)) {
            walked = true;
            break;
        }
    }
    // Boxes past those walked may still hold metadata.
    read.metadataBoxes = metadata || !walked;
    return read;
}

TPictureSize ReadJxlSize(const std::string& path) { return ReadJxlHeader(path).size; }

namespace {

// More EXIF than any camera writes; a box claiming more is not read.
constexpr std::uint64_t kMostExifBytes = 16u << 20;

std::string ReadContent(const TPositionalFile& file, std::uint64_t from, std::uint64_t end) {
    std::string bytes;
    unsigned char chunk[65536];
    while (from < end && bytes.size() <= kMostExifBytes) {
        const std::size_t got = file.ReadSome(
            from, chunk, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, end - from)));
        if (got == 0) break;
        bytes.append(reinterpret_cast<const char*>(chunk), got);
        from += got;
    }
    return bytes.size() > kMostExifBytes ? std::string() : bytes;
}

// A brotli stream undone, or "" when it is damaged, cut short or too large.
std::string Unbrotli(const std::string& packed) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state) return {};
    std::string unpacked;
    std::size_t availableIn = packed.size();
    const auto* nextIn = reinterpret_cast<const std::uint8_t*>(packed.data());
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT && unpacked.size() <= kMostExifBytes) {
        std::uint8_t chunk[65536];
        std::size_t availableOut = sizeof chunk;
        std::uint8_t* nextOut = chunk;
        result =
            BrotliDecoderDecompressStream(state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        unpacked.append(reinterpret_cast<const char*>(chunk), sizeof chunk - availableOut);
    }
    BrotliDecoderDestroyInstance(state);
    return result == BROTLI_DECODER_RESULT_SUCCESS && unpacked.size() <= kMostExifBytes ? unpacked
                                                                                        : std::string();
}

// An Exif box's content: the offset of the TIFF header from the end of these four bytes, then the
// EXIF itself.
std::string TiffOfExifBox(const std::string& content) {
    if (content.size() < 4) return {};
    const std::uint64_t offset = Be(reinterpret_cast<const unsigned char*>(content.data()), 4);
    if (offset >= content.size() - 4) return {};
    return content.substr(4 + static_cast<std::size_t>(offset));
}

}  // namespace

std::string ReadJxlExif(const std::string& path) {
    const TPositionalFile file(path);
    unsigned char start[2];
    if (!file.Read(0, start, 2) || (start[0] == 0xFF && start[1] == 0x0A)) return {};
    std::uint64_t at = 0;
    for (int count = 0; count < kMostBoxes; ++count) {
        const TBox box = ReadBox(file, at);
        if (!box.ok) return {};
        if (box.Is("Exif")) return TiffOfExifBox(ReadContent(file, box.content, box.end));
        unsigned char inner[4];
        if (box.Is("brob") && file.Read(box.content, inner, 4) && std::memcmp(inner, "Exif", 4) == 0)
            return TiffOfExifBox(Unbrotli(ReadContent(file, box.content + 4, box.end)));
        if (box.end == ~0ull) return {};
        at = box.end;
    }
    return {};
}

TJxlDecode JxlDecodeFor(const TJxlHeader& header) {
    TJxlDecode decode;
    decode.sixteenBits = header.samplesKnown && (header.floatSamples || header.bitsPerSample > 8);
    // An animation's frames and an extra channel of any kind go the way that surely keeps them.
    decode.png = !header.samplesKnown || header.extraChannels > 0 || header.animated || header.metadataBoxes;
    return decode;
}

std::string DjxlParams(const std::string& jxlPath, const std::string& outPath, int threads, TJxlDecode decode,
                       const std::string& profilePath) {
    // djxl takes its file names as they stand.
    std::string params = QuoteArg(jxlPath) + " " + QuoteArg(outPath);
    if (decode.sixteenBits) params += " --bits_per_sample=16";
    if (!decode.png) params += " --icc_out=" + QuoteArg(profilePath);
    if (threads > 0) params += " --num_threads=" + std::to_string(threads);
    return params;
}

TConversionResult ConvertJxl(const ConvertSettings& settings, const std::string& path) {
    const std::string source = AbsolutePath(path);
    const TJxlHeader header = ReadJxlHeader(source);
    // djxl holds the whole picture before ImageMagick sees it: a picture ImageMagick would refuse is
    // not decoded at all.
    const unsigned long long memory =
        CurrentJob().MemoryBytes > 0 ? CurrentJob().MemoryBytes : AvailableMemory();
    if (auto refused = PictureRefusal(header.size, TFrameUse::First,
                                      LimitsForShare(MagickResources(), CurrentJob().MemoryBytes), memory))
        return *refused;
    TOutputFile output(settings, source, OutputExtension(*settings.SaveFormat));
    if (output.skipped()) return SkippedResult(output.Path());
    if (!output.ok()) return FolderFailure(output.FailedFolder(), output.error());
    const TScratchFolder scratch;
    if (!scratch.ok()) return FolderFailure(WorkFolder(), scratch.error());
    const TJxlDecode decode = JxlDecodeFor(header);
    const bool png = decode.png;
    const std::string decodedPath = scratch.path() + (png ? "decoded.png" : "decoded.ppm");
    const std::string profilePath = png ? std::string() : scratch.path() + "decoded.icc";
    const ToolRun run = RunTool(
        ToolPath(kDjxlTool), DjxlParams(source, decodedPath, CurrentJob().ToolThreads, decode, profilePath),
        ToolOptions{scratch.path()});
    if (const TFailure why = WhyUnfinished(run); why != TFailure::None) return TConversionResult(why);
    if (!IsNonEmptyFile(decodedPath)) {
        if (!FileStands(source))
            return TConversionResult(TFailure::ToolMessage, "djxl: cannot read " + source);
        if (run.output.empty())
            return TConversionResult(TFailure::ToolMessage,
                                     ToolPath(kDjxlTool) + " cannot be run: install libjxl-tools");
        return TConversionResult(TFailure::Damaged, DjxlComplaint(run.output));
    }
    // djxl gives every picture a profile, one it makes for the colours the header names if need be.
    if (!png && !IsNonEmptyFile(profilePath))
        return TConversionResult(TFailure::ToolMessage, "djxl wrote no colour profile for " + source);
    // djxl 0.7 writes the Exif box's offset field into the PNG ahead of the EXIF, where no reader
    // finds the EXIF then: the box's own EXIF goes into the PNG in its place.
    std::string note;
    if (png && header.metadataBoxes)
        if (const std::string exif = ReadJxlExif(source); !exif.empty())
            note = EmbedExifBlock(decodedPath, exif).note;
    TConversionResult result =
        ConvertImageTo(output, settings, png ? "PNG" : "PPM", 0, decodedPath, {}, profilePath);
    if (!note.empty()) result.note = note + (result.note.empty() ? "" : "; " + result.note);
    return result;
}

}  // namespace ornifex
