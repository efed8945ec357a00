#include "engine/ShrinkOnLoad.h"

#include <algorithm>
#include <cmath>

#include "engine/SizeMode.h"

namespace ornifex {

namespace {

unsigned long long Side(double scale, unsigned long long side) {
    return std::max(1ull,
                    static_cast<unsigned long long>(std::floor(scale * static_cast<double>(side) + 0.5)));
}

// A percentage's side, in ImageMagick's order of operations, which decides a side at one half.
unsigned long long Percent(int percent, unsigned long long side) {
    return static_cast<unsigned long long>(std::floor(percent * static_cast<double>(side) / 100.0 + 0.5));
}

}  // namespace

TResizedSize MagickResizedSize(const ConvertSettings& settings, unsigned long long width,
                               unsigned long long height) {
    if (!ResizesOutput(settings) || width == 0 || height == 0) return {};
    const double w = static_cast<double>(width), h = static_cast<double>(height);
    double scale = 1;
    if (settings.UseWidth) {
        scale = settings.Width / w;
    } else {
        switch (settings.SizeMode) {
            case TSizeMode::None:
                return {};
            case TSizeMode::Height:
                scale = settings.BoxHeight / h;
                break;
            case TSizeMode::Fit:
                scale = std::min(settings.BoxWidth / w, settings.BoxHeight / h);
                break;
            case TSizeMode::LongEdge:
                scale = std::min(settings.LongEdge / w, settings.LongEdge / h);
                break;
            case TSizeMode::Scale:
                // A percentage scales each side by itself.
                if (settings.NoEnlarge && settings.Scale >= 100) return {width, height};
                return {Percent(settings.Scale, width), Percent(settings.Scale, height)};
        }
    }
    // ">" keeps a side that would grow at its own size.
    if (settings.NoEnlarge && scale > 1) return {width, height};
    return {Side(scale, width), Side(scale, height)};
}

TShrinkOnLoad JpegShrinkOnLoad(const ConvertSettings& settings, const std::string& format, int percent,
                               const TPictureSize& size) {
    if ((format != "JPG" && format != "JPEG") || percent != 0 || !size.known || size.orientation == 0)
        return {};
    const bool sideways = size.orientation >= 5;
    const unsigned long long uprightWidth = sideways ? size.height : size.width;
    const unsigned long long uprightHeight = sideways ? size.width : size.height;
    const TResizedSize out = MagickResizedSize(settings, uprightWidth, uprightHeight);
    if (out.width == 0 || 2 * out.width > uprightWidth || 2 * out.height > uprightHeight) return {};
    TShrinkOnLoad shrink;
    shrink.width = out.width;
    shrink.height = out.height;
    shrink.hintWidth = sideways ? out.height : out.width;
    shrink.hintHeight = sideways ? out.width : out.height;
    // ImageMagick asks for 1/n, n the times the hint fits into both sides; libjpeg takes the
    // smallest eighth at least that large and rounds the sides up.
    const unsigned long long n = std::min(size.width / shrink.hintWidth, size.height / shrink.hintHeight);
    const unsigned long long eighths = std::max(1ull, (8 + n - 1) / n);
    shrink.decodedWidth = (size.width * eighths + 7) / 8;
    shrink.decodedHeight = (size.height * eighths + 7) / 8;
    return shrink;
}

TPictureSize DecodedSize(const TPictureSize& size, const TShrinkOnLoad& shrink) {
    if (!shrink.active()) return size;
    TPictureSize decoded = size;
    decoded.width = decoded.frameWidth = shrink.decodedWidth;
    decoded.height = decoded.frameHeight = shrink.decodedHeight;
    decoded.framePixels = shrink.decodedWidth * shrink.decodedHeight;
    return decoded;
}

std::string ShrinkHintOption(const TShrinkOnLoad& shrink) {
    if (!shrink.active()) return "";
    return "-define jpeg:size=" + std::to_string(shrink.hintWidth) + "x" + std::to_string(shrink.hintHeight) +
           " ";
}

std::string ShrinkGeometry(const TShrinkOnLoad& shrink) {
    return std::to_string(shrink.width) + "x" + std::to_string(shrink.height) + "!";
}

}  // namespace ornifex
