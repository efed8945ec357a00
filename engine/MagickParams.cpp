#include "engine/MagickParams.h"

#include "engine/OutputFormats.h"
#include "engine/Text.h"
#include "engine/ToolCommandLine.h"

namespace ornifex {

MagickOptions BaseMagickOptions(const ConvertSettings& settings, const std::string& format, int percent) {
    MagickOptions options{"", "-auto-orient "};
    if (format == "SVG") options.input += "-background none ";
    if (settings.UseWidth) {
        if (format == "SVG") options.input += "-density " + std::to_string(settings.Width) + " ";
        options.output += " -resize " + std::to_string(settings.Width) + "x ";
    } else if (percent > 0) {
        options.output += " -resize " + std::to_string(percent) + "% ";
    }
    return options;
}

std::string FrameSelector(const ConvertSettings& settings) {
    return settings.SaveFormat->KeepsAllFrames ? "" : "[0]";
}

std::string MagickInputArg(const std::string& path, const std::string& selector) {
    if (selector.empty()) return QuoteArg(path);
    return QuoteArg(EscapePercent(path) + selector);
}

std::string MagickOutputArg(const std::string& path) { return QuoteArg(EscapePercent(path)); }

std::string DirectMagickParams(const ConvertSettings& settings, const std::string& format, int percent,
                               const std::string& inputPath, const std::string& outputPath) {
    MagickOptions options = BaseMagickOptions(settings, format, percent);
    const std::string quality = std::to_string(settings.Quality);
    if (settings.SaveFormat->Quality == TQualityRule::Webp) {
        options.output += "-coalesce ";
        options.output +=
            settings.Quality == 100 ? "-define webp:lossless=true " : "-quality " + quality + " ";
    } else if (format == "GIF" || format == "JPG" || format == "RAW") {
        // TQualityRule::ByInput, which any output but a WEBP meets here.
        options.output += "-quality " + quality + " ";
    }
    return options.input + MagickInputArg(inputPath, FrameSelector(settings)) + " " + options.output +
           MagickOutputArg(outputPath);
}

std::string BitmapMagickParams(const ConvertSettings& settings, const std::string& format, int percent,
                               const std::string& inputPath, const std::string& bitmapPath, bool trueColour) {
    const MagickOptions options = BaseMagickOptions(settings, format, percent);
    // A bitmap keeps no transparency: what was transparent becomes white, as in every photo and
    // office program, not black or whatever colour the transparent pixels hid.
    return options.input + MagickInputArg(inputPath, "[0]") + " " + options.output +
           (trueColour ? "-type TrueColor " : "") + "-background white -alpha remove " +
           "-colorspace sRGB -compress none BMP3:" + MagickOutputArg(bitmapPath);
}

std::string CjpegParams(const ConvertSettings& settings, const std::string& jpegPath,
                        const std::string& bitmapPath) {
    // cjpeg takes its file names as they stand.
    return "-quality " + std::to_string(settings.Quality) + " -outfile " + QuoteArg(jpegPath) + " " +
           QuoteArg(bitmapPath);
}

}  // namespace ornifex
