#include "engine/MagickParams.h"

#include <algorithm>
#include <cmath>

#include "engine/OutputFormats.h"
#include "engine/SizeMode.h"
#include "engine/Text.h"
#include "engine/ToolCommandLine.h"

namespace ornifex {

namespace {

// ImageMagick's quarter of a side, where a half rounds up.
unsigned long long Quarter(unsigned long long side) { return (side + 2) / 4; }

// The full bitmap's quarter, taken from its half. A resize spreads its input over the whole output,
// so a half short of the full bitmap's odd last column would put the far side's text up to a
// quarter of a dot off; a scale from the corner keeps every dot where the quarter has it. Of the
// filters a scale takes, Mitchell's comes nearest the quarter's own.
std::string HalvedPageQuarter(const TMagickContext& context) {
    const unsigned long long width = Quarter(context.halvedPageWidth),
                             height = Quarter(context.halvedPageHeight);
    const std::string scale = "0,0 " + PlainNumber(2.0 * width / context.halvedPageWidth) + "," +
                              PlainNumber(2.0 * height / context.halvedPageHeight) + " 0 0,0";
    return " -filter Mitchell -define distort:viewport=" + std::to_string(width) + "x" +
           std::to_string(height) + "+0+0 -distort SRT " + QuoteArg(scale) + " +repage ";
}

}  // namespace

MagickOptions BaseMagickOptions(const ConvertSettings& settings, const std::string& format, int percent,
                                const TMagickContext& context) {
    const TShrinkOnLoad& shrink = context.shrink;
    const double svgWidth = context.svgWidth;
    MagickOptions options{ShrinkHintOption(shrink), "-auto-orient "};
    if (format == "SVG") options.input += "-background none ";
    // A document's page comes at 384 dots per inch with percent taking it to 96; other densities
    // scale that. A size then applies to the page as drawn, so at 96 it alone is enough.
    const std::string geometry = shrink.active() ? ShrinkGeometry(shrink) : ResizeGeometry(settings);
    if (percent > 0 && (geometry.empty() || settings.Dpi != 96))
        options.output +=
            percent == 50 && settings.Dpi == 96 && context.halvedPageWidth > 0 && context.halvedPageHeight > 0
                ? HalvedPageQuarter(context)
                : " -resize " + PercentText(percent * settings.Dpi / 96.0) + "% ";
    if (settings.UseWidth && format == "SVG" && !settings.NoEnlarge) {
        // The width as density alone renders an SVG 4096 pixels wide at 800 pixels 34133 wide, beyond
        // what ImageMagick takes; its own width gives the density that lands near the width asked.
        // Kept from enlarging, an SVG renders at its own size and may only shrink.
        options.input +=
            "-density " +
            (svgWidth > 0 ? SvgDensity(svgWidth, settings.Width) : std::to_string(settings.Width)) + " ";
    }
    if (!geometry.empty()) options.output += " -resize " + geometry + " ";
    return options;
}

std::string SvgDensity(double svgWidth, int width) {
    // Within what any SVG and width give, so that the text stays a plain number.
    const double dots = std::clamp(96.0 * width / svgWidth, 0.001, 1e7);
    if (dots >= 10) return std::to_string(static_cast<long long>(std::ceil(dots)));
    // Below 10 a whole number would miss the width by up to a tenth: thousandths, rounded up.
    std::string text = std::to_string(static_cast<long long>(std::ceil(dots * 1000)));
    text.insert(0, 4 - std::min<std::size_t>(text.size(), 4), '0');
    text.insert(text.size() - 3, ".");
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

namespace {

// The limits of a share: memory and map the share, the disk four times it (pixels that spill there
// cost no memory), the frame list as many frames as the share holds.
struct TShareLimits {
    unsigned long long mebibytes;
    unsigned long long frames;
};
TShareLimits ShareLimits(unsigned long long memoryShare) {
    return {std::max(1ull, memoryShare >> 20), std::max(1ull, memoryShare / kBytesPerFrame)};
}

// The lower of two limits, where 0 is none.
unsigned long long Lower(unsigned long long a, unsigned long long b) { return a == 0 ? b : std::min(a, b); }

// A JPEG is one frame that fills its canvas, which "-coalesce" would only copy (a second full
// picture in memory, and its time) to the same result.
std::string CoalesceOption(const std::string& format) {
    return format == "JPG" || format == "JPEG" ? "" : "-coalesce ";
}

}  // namespace

std::string RenderedPageOptions(const TMagickContext& context) {
    return context.renderedPage ? "+profile icc " : "";
}

std::string AssignedProfileOption(const TMagickContext& context) {
    return context.profile.empty() ? std::string() : "-profile " + QuoteArg(context.profile) + " ";
}

std::string MagickLimitOptions(unsigned long long memoryShare) {
    if (memoryShare == 0) return "";
    const TShareLimits share = ShareLimits(memoryShare);
    return "-limit memory " + std::to_string(share.mebibytes) + "MiB -limit map " +
           std::to_string(share.mebibytes) + "MiB -limit disk " + std::to_string(4 * share.mebibytes) +
           "MiB -limit list-length " + std::to_string(share.frames) + " ";
}

TMagickResources LimitsForShare(TMagickResources limits, unsigned long long memoryShare) {
    if (memoryShare == 0) return limits;
    const TShareLimits share = ShareLimits(memoryShare);
    limits.memory = Lower(limits.memory, share.mebibytes << 20);
    limits.map = Lower(limits.map, share.mebibytes << 20);
    limits.disk = Lower(limits.disk, 4 * share.mebibytes << 20);
    limits.listLength = Lower(limits.listLength, share.frames);
    return limits;
}

std::string FrameSelector(const ConvertSettings& settings) {
    return settings.SaveFormat->KeepsAllFrames ? "" : "[0]";
}

bool CoalescesFrames(const ConvertSettings& settings) {
    return settings.SaveFormat->Quality == TQualityRule::Webp;
}

TFrameUse FramesTaken(const ConvertSettings& settings) {
    if (!FrameSelector(settings).empty()) return TFrameUse::First;
    return CoalescesFrames(settings) ? TFrameUse::AllMerged : TFrameUse::All;
}

std::string MagickInputArg(const std::string& path, const std::string& selector) {
    if (selector.empty()) return QuoteArg(path);
    return QuoteArg(EscapePercent(path) + selector);
}

std::string MagickOutputArg(const std::string& path) { return QuoteArg(EscapePercent(path)); }

std::string DirectMagickParams(const ConvertSettings& settings, const std::string& format, int percent,
                               const std::string& inputPath, const std::string& outputPath,
                               const TMagickContext& context) {
    MagickOptions options = BaseMagickOptions(settings, format, percent, context);
    options.output += RenderedPageOptions(context);
    const std::string quality = std::to_string(settings.Quality);
    if (CoalescesFrames(settings)) {
        options.output += CoalesceOption(format);
        options.output +=
            settings.Quality == 100 ? "-define webp:lossless=true " : "-quality " + quality + " ";
    } else if (format == "GIF" || format == "JPG" || format == "RAW") {
        // TQualityRule::ByInput, which any output but a WEBP meets here.
        options.output += "-quality " + quality + " ";
    }
    return MagickLimitOptions(context.memoryShare) + options.input +
           MagickInputArg(inputPath, context.frames ? *context.frames : FrameSelector(settings)) + " " +
           AssignedProfileOption(context) + options.output + MagickOutputArg(outputPath);
}

std::string BitmapMagickParams(const ConvertSettings& settings, const std::string& format, int percent,
                               const std::string& inputPath, const std::string& bitmapPath, bool trueColour,
                               const TMagickContext& context) {
    MagickOptions options = BaseMagickOptions(settings, format, percent, context);
    options.output += RenderedPageOptions(context);
    // A bitmap keeps no transparency: what was transparent becomes white, as in every photo and
    // office program, not black or whatever colour the transparent pixels hid.
    return MagickLimitOptions(context.memoryShare) + options.input +
           MagickInputArg(inputPath, context.frames ? *context.frames : "[0]") + " " + options.output +
           (trueColour ? "-type TrueColor " : "") + "-background white -alpha remove " +
           "-colorspace sRGB -compress none BMP3:" + MagickOutputArg(bitmapPath);
}

std::string CjpegParams(const ConvertSettings& settings, const std::string& jpegPath,
                        const std::string& bitmapPath, const std::string& profilePath) {
    // cjpeg takes its file names as they stand.
    return "-quality " + std::to_string(settings.Quality) +
           (profilePath.empty() ? std::string() : " -icc " + QuoteArg(profilePath)) + " -outfile " +
           QuoteArg(jpegPath) + " " + QuoteArg(bitmapPath);
}

}  // namespace ornifex
