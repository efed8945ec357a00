#include "engine/JxlInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/ConversionPaths.h"
#include "engine/MagickParams.h"
#include "engine/MagickResources.h"
#include "engine/OutputFile.h"
#include "engine/PictureLimits.h"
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

class TFile {
public:
    explicit TFile(const std::string& path)
        : FFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
    ~TFile() {
        if (FFd >= 0) ::close(FFd);
    }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    bool Read(std::uint64_t offset, unsigned char* out, std::size_t size) const {
        return FFd >= 0 && offset < (1ull << 62) &&
               ::pread(FFd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
    }

private:
    int FFd;
};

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

// The width and height from the header that follows the codestream's FF 0A.
TPictureSize CodestreamSize(const unsigned char* header, std::size_t size) {
    TBits bits(header, size);
    const bool small = bits.Take(1) != 0;
    const unsigned long long height = small ? (bits.Take(5) + 1ull) * 8 : bits.Size();
    const std::uint32_t ratio = bits.Take(3);
    static constexpr unsigned long long kRatios[][2] = {{1, 1},  {12, 10}, {4, 3}, {3, 2},
                                                        {16, 9}, {5, 4},   {2, 1}};
    unsigned long long width = 0;
    if (ratio != 0)
        width = height * kRatios[ratio - 1][0] / kRatios[ratio - 1][1];
    else
        width = small ? (bits.Take(5) + 1ull) * 8 : bits.Size();
    if (bits.cutShort()) return {};
    TPictureSize picture;
    picture.known = true;
    picture.width = picture.frameWidth = width;
    picture.height = picture.frameHeight = height;
    picture.frames = 1;
    picture.framePixels = width * height;
    return picture;
}

std::uint64_t Be(const unsigned char* p, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | p[i];
    return value;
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

TPictureSize ReadJxlSize(const std::string& path) {
    const TFile file(path);
    unsigned char header[16];
    if (!file.Read(0, header, 2)) return {};
    if (header[0] == 0xFF && header[1] == 0x0A) {
        if (!file.Read(2, header, 8)) return {};
        return CodestreamSize(header, 8);
    }
    std::uint64_t at = 0;
    for (int box = 0; box < kMostBoxes; ++box) {
        if (!file.Read(at, header, 8)) return {};
        std::uint64_t length = Be(header, 4);
        std::uint64_t content = at + 8;
        if (length == 1) {
            if (!file.Read(at + 8, header + 8, 8)) return {};
            length = Be(header + 8, 8);
            content = at + 16;
        }
        const bool whole = std::memcmp(header + 4, "jxlc", 4) == 0;
        if (whole || std::memcmp(header + 4, "jxlp", 4) == 0) {
            // A partial codestream box starts with its index.
            const std::uint64_t stream = content + (whole ? 0 : 4);
            unsigned char start[10];
            if (!file.Read(stream, start, sizeof start) || start[0] != 0xFF || start[1] != 0x0A) return {};
            return CodestreamSize(start + 2, 8);
        }
        if (length == 0 || length < content - at) return {};  // to the end, or no box
        at += length;
    }
    return {};
}

std::string DjxlParams(const std::string& jxlPath, const std::string& pngPath, int threads) {
    // djxl takes its file names as they stand.
    return QuoteArg(jxlPath) + " " + QuoteArg(pngPath) +
           (threads > 0 ? " --num_threads=" + std::to_string(threads) : std::string());
}

TConversionResult ConvertJxl(const ConvertSettings& settings, const std::string& path) {
    const std::string source = AbsolutePath(path);
    // djxl holds the whole picture before ImageMagick sees it: a picture ImageMagick would refuse is
    // not decoded at all.
    const unsigned long long memory =
        CurrentJob().MemoryBytes > 0 ? CurrentJob().MemoryBytes : AvailableMemory();
    if (auto refused = PictureRefusal(ReadJxlSize(source), TFrameUse::First,
                                      LimitsForShare(MagickResources(), CurrentJob().MemoryBytes), memory))
        return *refused;
    TOutputFile output(settings, source, OutputExtension(*settings.SaveFormat));
    if (output.skipped()) return SkippedResult(output.Path());
    if (!output.ok()) return FolderFailure(output.FailedFolder(), output.error());
    const TScratchFolder scratch;
    if (!scratch.ok()) return FolderFailure(WorkFolder(), scratch.error());
    const std::string pngPath = scratch.path() + "decoded.png";
    const ToolRun run = RunTool(ToolPath(kDjxlTool), DjxlParams(source, pngPath, CurrentJob().ToolThreads),
                                ToolOptions{scratch.path()});
    if (const TFailure why = WhyUnfinished(run); why != TFailure::None) return TConversionResult(why);
    if (!IsNonEmptyFile(pngPath)) {
        if (!FileStands(source))
            return TConversionResult(TFailure::ToolMessage, "djxl: cannot read " + source);
        if (run.output.empty())
            return TConversionResult(TFailure::ToolMessage,
                                     ToolPath(kDjxlTool) + " cannot be run: install libjxl-tools");
        return TConversionResult(TFailure::Damaged, DjxlComplaint(run.output));
    }
    return ConvertImageTo(output, settings, "PNG", 0, pngPath);
}

}  // namespace ornifex
