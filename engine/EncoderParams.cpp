#include "engine/EncoderParams.h"

#include "engine/OutputFormats.h"
#include "engine/ToolCommandLine.h"

namespace ornifex {

std::string IntermediatePngParams(const ConvertSettings& settings, const std::string& format, int percent,
                                  const std::string& inputPath, const std::string& pngPath,
                                  const TMagickContext& context) {
    MagickOptions options = BaseMagickOptions(settings, format, percent, context);
    options.output += RenderedPageOptions(context);
    const std::string kind =
        std::string("-define png:compression-level=1 -depth 8 -define png:bit-depth=8 ") +
        "-define png:color-type=" + (format == "JPG" ? "2 " : "6 ");
    return MagickLimitOptions(context.memoryShare) + options.input +
           MagickInputArg(inputPath, context.frames ? *context.frames : "[0]") + " " +
           AssignedProfileOption(context) + options.output + kind + "PNG:" + MagickOutputArg(pngPath);
}

std::string HeifEncParams(const ConvertSettings& settings, const std::string& outputPath,
                          const std::string& pngPath, int threads) {
    const bool avif = settings.SaveFormat->Name == "AVIF";
    std::string params = avif ? "-A " : "";
    if (settings.Quality >= 100)
        params += "-L -p chroma=444 --matrix_coefficients=0 ";
    else
        params += "-q " + std::to_string(settings.Quality) + " ";
    if (avif) {
        params += "-p speed=" + std::to_string(kAomSpeed) + " ";
        if (threads > 0) params += "-p threads=" + std::to_string(threads) + " ";
    } else {
        params += std::string("-p preset=") + kX265Preset + " ";
        if (threads > 0) params += "-p x265:pools=" + std::to_string(threads) + " ";
    }
    // heif-enc takes its file names as they stand.
    return params + "-o " + QuoteArg(outputPath) + " " + QuoteArg(pngPath);
}

std::string CjxlParams(const ConvertSettings& settings, const std::string& outputPath,
                       const std::string& inputPath, bool jpegAsItIs, int threads) {
    std::string params;
    if (jpegAsItIs)
        params = "--lossless_jpeg=1 ";
    else if (settings.Quality >= 100)
        params = "-d 0 ";
    else
        params = "-q " + std::to_string(settings.Quality) + " ";
    params += "-e " + std::to_string(kJxlEffort) + " ";
    if (threads > 0) params += "--num_threads=" + std::to_string(threads) + " ";
    return params + QuoteArg(inputPath) + " " + QuoteArg(outputPath);
}

}  // namespace ornifex
