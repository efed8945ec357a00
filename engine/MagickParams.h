#pragma once
// Parameter strings for ImageMagick and cjpeg, built from the settings, the input's format name and
// the paths. Pure functions; callable from any thread.
#include <string>

#include "engine/RasterConversion.h"

namespace ornifex {

// The options that stand before the input path and after it.
struct MagickOptions {
    std::string input;   // starts empty
    std::string output;  // starts as "-auto-orient "
};

// Input and output options shared by both routes: SVG background and density, width or percentage.
MagickOptions BaseMagickOptions(const ConvertSettings& settings, const std::string& format, int percent);

// The frame selector: "[0]" unless the output format keeps every frame (OutputFormats.h).
std::string FrameSelector(const ConvertSettings& settings);

// The input path with its selector, quoted. With a selector ImageMagick reads the name as a
// template ("a%d.png[0]" reads a0.png), so '%' is doubled then; without one the name is literal.
std::string MagickInputArg(const std::string& path, const std::string& selector);

// An output path, quoted; ImageMagick always expands '%' escapes in names it writes.
std::string MagickOutputArg(const std::string& path);

// The direct route's parameters: input options, input, output options (with the output format's
// quality rule), output.
std::string DirectMagickParams(const ConvertSettings& settings, const std::string& format, int percent,
                               const std::string& inputPath, const std::string& outputPath);

// The JPEG route's first run: the first frame as an uncompressed sRGB bitmap. trueColour asks for
// 24 bits per pixel, for images that ImageMagick would otherwise write with a 1- or 4-bit palette.
std::string BitmapMagickParams(const ConvertSettings& settings, const std::string& format, int percent,
                               const std::string& inputPath, const std::string& bitmapPath,
                               bool trueColour = false);

// The JPEG route's second run: cjpeg encodes the bitmap at the settings' quality.
std::string CjpegParams(const ConvertSettings& settings, const std::string& jpegPath,
                        const std::string& bitmapPath);

}  // namespace ornifex
