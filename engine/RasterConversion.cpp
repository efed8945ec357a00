#include "engine/RasterConversion.h"

#include <filesystem>
#include <system_error>

#include "engine/ConversionPaths.h"
#include "engine/MagickParams.h"
#include "engine/ProcessRunner.h"
#include "engine/TimeStampName.h"

namespace fs = std::filesystem;

namespace ornifex {

namespace {

// The output path is free when a conversion starts, so whatever stands there after a failed run
// was written by that run.
bool DiscardOutput(const std::string& outputPath) {
    RemoveFileQuietly(outputPath);
    return false;
}

bool ConvertDirect(const ConvertSettings& settings, const std::string& format, int percent,
                   const std::string& inputPath, const std::string& outputPath) {
    const ToolRun run =
        RunTool(ToolPath(kMagickTool), DirectMagickParams(settings, format, percent, inputPath, outputPath));
    // Any printed text, a mere warning included, fails the conversion.
    if (run.timedOut || !run.output.empty()) return DiscardOutput(outputPath);
    return FileStands(outputPath);
}

bool ConvertThroughCjpeg(const ConvertSettings& settings, const std::string& format, int percent,
                         const std::string& inputPath, const std::string& outputPath) {
    const std::string workFolder = WorkFolder();
    const std::string bitmapPath = workFolder + TimeStampName() + ".bmp";
    const ToolRun bitmapRun = RunTool(ToolPath(kMagickTool),
                                      BitmapMagickParams(settings, format, percent, inputPath, bitmapPath));
    // ImageMagick fills what a damaged input lacks and says so; the other routes fail on that text,
    // and so does this one, rather than encode the filler as a success.
    bool ok = !bitmapRun.timedOut && bitmapRun.output.empty() && IsNonEmptyFile(bitmapPath);

    const std::string jpegPath = workFolder + TimeStampName() + "." + settings.SaveFormat;
    if (ok) {
        const ToolRun jpegRun = RunTool(ToolPath(kCjpegTool), CjpegParams(settings, jpegPath, bitmapPath));
        // cjpeg leaves an empty file behind for an empty or cut-short bitmap.
        ok = !jpegRun.timedOut && IsNonEmptyFile(jpegPath);
    }
    if (ok) {
        std::error_code ec;
        fs::copy_file(jpegPath, outputPath, fs::copy_options::overwrite_existing, ec);
        ok = !ec;
    }
    RemoveFileQuietly(bitmapPath);
    RemoveFileQuietly(jpegPath);
    if (!ok) return DiscardOutput(outputPath);
    return FileStands(outputPath);
}

}  // namespace

std::string GetOutputName(const ConvertSettings& settings, const std::string& path, const std::string& ext) {
    const std::string base = BaseNameOf(path);
    std::string folder = FolderOf(path);
    if (!settings.SavePath.empty()) {
        folder = settings.SavePath;
        if (folder.back() != '/') folder += '/';
    }
    const std::string lowerExt = LowerAscii(ext);
    std::string candidate = folder + base + "." + lowerExt;
    for (int counter = 1; FileStands(candidate); ++counter)
        candidate = folder + base + " (" + std::to_string(counter) + ")." + lowerExt;
    return candidate;
}

bool ConvertImage(const ConvertSettings& settings, const std::string& namePath, const std::string& format,
                  int percent, const std::string& sourcePath) {
    const std::string outputPath = AbsolutePath(GetOutputName(settings, namePath, settings.SaveFormat));
    const std::string inputPath = AbsolutePath(sourcePath.empty() ? namePath : sourcePath);
    if (EqualsIgnoringCase(settings.SaveFormat, "JPG"))
        return ConvertThroughCjpeg(settings, format, percent, inputPath, outputPath);
    return ConvertDirect(settings, format, percent, inputPath, outputPath);
}

}  // namespace ornifex
