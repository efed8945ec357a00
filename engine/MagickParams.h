#pragma once
// Parameter strings for ImageMagick and cjpeg, built from the settings, the input's format name and
// the paths. Pure functions; callable from any thread.
#include <optional>
#include <string>

#include "engine/PictureLimits.h"
#include "engine/RasterConversion.h"
#include "engine/ShrinkOnLoad.h"

namespace ornifex {

// What a conversion knows beyond the settings, of its picture and its job. Left empty, the
// parameters are exactly the documented ones.
struct TMagickContext {
    double svgWidth = 0;                 // an SVG's own width in pixels at 96 dpi (SvgSize.h); 0: not read
    unsigned long long memoryShare = 0;  // the job's share of memory, in bytes; 0 sets no limits
    TShrinkOnLoad shrink;                // a JPEG decoded smaller (ShrinkOnLoad.h); inactive: in full
    bool renderedPage = false;           // a page Ghostscript drew as a PNG, its profile dropped
    // The frames read instead of the output format's (FrameSelector): "" every one, "[2]" the third.
    std::optional<std::string> frames;
    // A colour profile given to an input that holds none of its own (a decoded picture's), as its
    // own: assigned, not converted to.
    std::string profile;
    // A page Ghostscript drew at 384 dots per inch and shrank by half: the full bitmap's sides,
    // which the half no longer tells once an odd last column or row is dropped; 0 for any other.
    unsigned long long halvedPageWidth = 0;
    unsigned long long halvedPageHeight = 0;
};

// The options that stand before the input path and after it.
struct MagickOptions {
    std::string input;   // starts empty
    std::string output;  // starts as "-auto-orient "
};

// Input and output options shared by both routes: SVG background and density, width or percentage.
// With a width, an SVG is rendered at the density that makes its own width (when known) come out
// at least that wide, and the resize takes it to the width exactly; else at the width as density.
// An active shrink puts its hint before the input and resizes to its exact size. A halved page is
// taken to the size the full bitmap's percent has, each dot where that puts it.
MagickOptions BaseMagickOptions(const ConvertSettings& settings, const std::string& format, int percent,
                                const TMagickContext& context = {});

// The density, as text, at which an SVG svgWidth pixels wide at 96 dpi renders at least width
// pixels wide, and about that wide.
std::string SvgDensity(double svgWidth, int width);

// ImageMagick's resource limits for a job with memoryShare bytes ("-limit memory 680MiB ...", with
// a blank at the end); "" for no share. Memory and map take the share, the disk four times it,
// the frame list what the share holds at kBytesPerFrame each. ImageMagick's policy caps each.
std::string MagickLimitOptions(unsigned long long memoryShare);

// The limits ImageMagick runs with under MagickLimitOptions(memoryShare): each the lower of its
// own (policy) and ours.
TMagickResources LimitsForShare(TMagickResources limits, unsigned long long memoryShare);

// The frame selector: "[0]" unless the output format keeps every frame (OutputFormats.h).
std::string FrameSelector(const ConvertSettings& settings);

// Whether the output merges every frame onto the full canvas ("-coalesce").
bool CoalescesFrames(const ConvertSettings& settings);

// How the direct route takes the input's frames, by FrameSelector and CoalescesFrames.
TFrameUse FramesTaken(const ConvertSettings& settings);

// The input path with its selector, quoted. With a selector ImageMagick reads the name as a
// template ("a%d.png[0]" reads a0.png), so '%' is doubled then; without one the name is literal.
std::string MagickInputArg(const std::string& path, const std::string& selector);

// An output path, quoted; ImageMagick always expands '%' escapes in names it writes.
std::string MagickOutputArg(const std::string& path);

// Ghostscript's PNG carries an sRGB profile that its bitmap does not: dropped (after the input),
// so that the page comes out as from the bitmap (and a grey page's PNG draws no remark for an RGB
// profile).
std::string RenderedPageOptions(const TMagickContext& context);

// The context's profile given to the input as its own (right after the input), or "".
std::string AssignedProfileOption(const TMagickContext& context);

// The direct route's parameters: input options, input, output options (with the output format's
// quality rule), output.
std::string DirectMagickParams(const ConvertSettings& settings, const std::string& format, int percent,
                               const std::string& inputPath, const std::string& outputPath,
                               const TMagickContext& context = {});

// The JPEG route's first run: the first frame as an uncompressed sRGB bitmap. trueColour asks for
// 24 bits per pixel, for images that ImageMagick would otherwise write with a 1- or 4-bit palette.
std::string BitmapMagickParams(const ConvertSettings& settings, const std::string& format, int percent,
                               const std::string& inputPath, const std::string& bitmapPath,
                               bool trueColour = false, const TMagickContext& context = {});

// The JPEG route's second run: cjpeg encodes the bitmap at the settings' quality, with the colour
// profile at profilePath embedded when one is given.
std::string CjpegParams(const ConvertSettings& settings, const std::string& jpegPath,
                        const std::string& bitmapPath, const std::string& profilePath = {});

}  // namespace ornifex
