#include "engine/InputRoutes.h"

#include "engine/ConversionPaths.h"
#include "engine/JxlInput.h"
#include "engine/MagickParams.h"
#include "engine/OutputFile.h"
#include "engine/PictureLimits.h"
#include "engine/PostScriptInput.h"
#include "engine/TiffPages.h"

namespace ornifex {

std::optional<TConversionResult> ConvertByInput(const ConvertSettings& settings, const std::string& namePath,
                                                const std::string& format) {
    if (format == "EPS") return ConvertPostScript(settings, namePath);
    if (format == "JXL") return ConvertJxl(settings, namePath);
    const std::string path = AbsolutePath(namePath);
    if (format == "TIFF")
        if (const TPictureSize pages = ReadTiffPages(path); ConvertsTiffPages(settings, pages))
            return ConvertTiffPages(settings, path, pages);
    if (settings.SaveFormat->KeepsAllFrames) return std::nullopt;
    const TPictureSize size = ReadPictureSize(path);
    if (size.frames <= 1) return std::nullopt;
    TOutputFile output(settings, path, OutputExtension(*settings.SaveFormat));
    TConversionResult result = ConvertImageTo(output, settings, format, 0, path);
    if (result && !result.skipped) result.firstFrameOf = size.frames;
    return result;
}

std::optional<unsigned long long> InputMemoryNeed(const ConvertSettings& settings, const std::string& path,
                                                  const std::string& format) {
    // PostScript pages count alone, as a PDF's do.
    if (format == "EPS") return 0;
    if (format == "JXL") return PictureMemoryNeed(ReadJxlSize(AbsolutePath(path)), TFrameUse::First);
    if (format == "TIFF") {
        // Into one TIFF every page at once; else a page at a time, whatever the format does with frames.
        const TPictureSize size = ReadTiffPages(AbsolutePath(path));
        if (ConvertsTiffPages(settings, size))
            return PictureMemoryNeed(size,
                                     settings.SaveFormat->Name == "TIFF" ? TFrameUse::All : TFrameUse::First);
    }
    return std::nullopt;
}

}  // namespace ornifex
