#include "engine/EncoderConversion.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/ConversionPaths.h"
#include "engine/EncoderParams.h"
#include "engine/OutputFormats.h"
#include "engine/ProcessRunner.h"
#include "engine/SizeMode.h"
#include "engine/ToolControl.h"

namespace ornifex {

namespace {

bool IsJxl(const ConvertSettings& settings) { return settings.SaveFormat->Name == "JXL"; }

std::string ReadWhole(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ok = static_cast<bool>(in) || in.eof();
    return bytes.str();
}

unsigned long Crc32(const std::string& bytes) {
    static const std::array<unsigned long, 256> table = [] {
        std::array<unsigned long, 256> t{};
        for (unsigned long n = 0; n < 256; ++n) {
            unsigned long c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    unsigned long c = 0xFFFFFFFFUL;
    for (const char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFUL;
}

std::string BigEndian32(unsigned long value) {
    std::string text(4, '\0');
    for (int i = 0; i < 4; ++i)
        text[static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return text;
}

unsigned long ReadBigEndian32(const std::string& bytes, std::size_t at) {
    unsigned long value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The encoder's last line that says something: cjxl begins with its banner, and both end with the cause.
std::string LastLine(const std::string& text) {
    std::string last;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty()) last = line;
    }
    return last;
}

}  // namespace

bool TakesJpegAsItIs(const ConvertSettings& settings, const std::string& format, int percent) {
    return IsJxl(settings) && format == "JPG" && percent == 0 && !ResizesOutput(settings);
}

TMetadataOutcome PrepareBetween(const ConvertSettings& settings, const std::string& source,
                                const std::string& png) {
    // cjxl leaves a PNG's EXIF and XMP out whatever it holds.
    if (IsJxl(settings)) return {};
    TMetadataOutcome outcome = CopyPhotoMetadata(source, png, settings.StripMetadata, false);
    if (!outcome.ok) return outcome;
    // Exiv2 writes EXIF into a PNG as text, which heif-enc does not read; ImageMagick's own eXIf
    // chunk still holds the source's preview, turned the old way.
    if (!SetPngExifChunk(png, settings.StripMetadata ? std::string() : UprightExifBlock(source))) {
        outcome.ok = !settings.StripMetadata;
        outcome.note += std::string(outcome.note.empty() ? "" : "; ") + "the EXIF could not be written";
    }
    return outcome;
}

std::string JpegForCjxl(const ConvertSettings& settings, const std::string& jpeg,
                        const std::string& tempFolder, TMetadataOutcome& outcome) {
    outcome = {};
    if (!settings.StripMetadata) return jpeg;
    const std::string copy = tempFolder + "source.jpg";
    std::error_code ec;
    std::filesystem::copy_file(jpeg, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        outcome.ok = false;
        outcome.note = ec.message();
        return "";
    }
    outcome = StripPhotoMetadata(copy, true);
    return outcome.ok ? copy : "";
}

TConversionResult RunEncoder(const ConvertSettings& settings, const std::string& input,
                             const std::string& output, bool jpegAsItIs, const std::string& tempFolder) {
    const int threads = CurrentJob().ToolThreads;
    const ToolRun run =
        IsJxl(settings)
            ? RunTool(ToolPath(kCjxlTool), CjxlParams(settings, output, input, jpegAsItIs, threads),
                      ToolOptions{tempFolder})
            : RunTool(ToolPath(kHeifEncTool), HeifEncParams(settings, output, input, threads),
                      ToolOptions{tempFolder});
    if (run.stopped) return TConversionResult(TFailure::Stopped);
    if (run.timedOut) return TConversionResult(TFailure::TimedOut);
    if (run.signalled) return TConversionResult(TFailure::Killed, LastLine(run.output));
    if (run.exitCode != 0 || !IsNonEmptyFile(output)) {
        const std::string line = LastLine(run.output);
        if (line.find("No space left") != std::string::npos)
            return TConversionResult(TFailure::DiskFull, line);
        return TConversionResult(
            TFailure::ToolMessage,
            line.empty() ? "the encoder ended with status " + std::to_string(run.exitCode) : line);
    }
    return TConversionResult(true);
}

bool SetPngExifChunk(const std::string& png, const std::string& exif) {
    bool read = false;
    const std::string bytes = ReadWhole(png, read);
    static const std::string kSignature("\x89PNG\r\n\x1A\n", 8);
    if (!read || bytes.compare(0, kSignature.size(), kSignature) != 0) return false;
    std::string rebuilt = kSignature;
    bool placed = exif.empty();
    for (std::size_t at = kSignature.size(); at + 12 <= bytes.size();) {
        const unsigned long length = ReadBigEndian32(bytes, at);
        if (length > bytes.size() - at - 12) return false;
        const std::string type = bytes.substr(at + 4, 4);
        if (!placed && (type == "IDAT" || type == "IEND")) {
            const std::string body = "eXIf" + exif;
            rebuilt += BigEndian32(exif.size()) + body + BigEndian32(Crc32(body));
            placed = true;
        }
        if (type != "eXIf") rebuilt += bytes.substr(at, 12 + length);
        at += 12 + length;
    }
    if (!placed) return false;
    std::ofstream out(png, std::ios::binary | std::ios::trunc);
    out << rebuilt;
    return static_cast<bool>(out.flush());
}

}  // namespace ornifex
