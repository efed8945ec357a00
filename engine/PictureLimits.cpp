#include "engine/PictureLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace ornifex {

namespace {

// Saturating arithmetic: a hostile header must not wrap a need round to a small one.
constexpr double kMostBytes = 1.8e19;
unsigned long long Bytes(double value) {
    return value >= kMostBytes ? ~0ULL : static_cast<unsigned long long>(std::max(value, 0.0));
}

std::string Dimensions(unsigned long long width, unsigned long long height) {
    return std::to_string(width) + " \u00D7 " + std::to_string(height) + " px";
}

bool Beyond(const TMagickResources& limits, unsigned long long width, unsigned long long height) {
    return (limits.width > 0 && width > limits.width) || (limits.height > 0 && height > limits.height) ||
           (limits.area > 0 &&
            static_cast<double>(width) * static_cast<double>(height) > static_cast<double>(limits.area));
}

// A length in points as inches, to one decimal where it has one.
std::string Inches(double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", points / 72.0);
    std::string inches = text;
    if (inches.size() > 2 && inches.compare(inches.size() - 2, 2, ".0") == 0)
        inches.resize(inches.size() - 2);
    return inches;
}

}  // namespace

unsigned long long PictureMemoryNeed(const TPictureSize& size, TFrameUse use,
                                     unsigned long long targetWidth) {
    if (!size.known) return 0;
    const double canvas = static_cast<double>(size.width) * static_cast<double>(size.height);
    // Scaling up makes every frame bigger by the square of the factor.
    const double factor = targetWidth > size.width && size.width > 0
                              ? static_cast<double>(targetWidth) / static_cast<double>(size.width)
                              : 1;
    const double grown = factor * factor;
    const double frames = static_cast<double>(std::max<unsigned long long>(size.frames, 1));
    const double pixelBytes = static_cast<double>(kBytesPerPixel);
    const double frameBytes = static_cast<double>(kBytesPerFrame);
    switch (use) {
        case TFrameUse::First:
            return Bytes(frameBytes + canvas * grown * pixelBytes);
        case TFrameUse::All:
            return Bytes(frames * frameBytes + static_cast<double>(size.framePixels) * grown * pixelBytes);
        case TFrameUse::AllMerged:
            return Bytes(frames * (frameBytes + canvas * grown * pixelBytes));
    }
    return 0;
}

unsigned long long PageMemoryNeed(const TPageBox& box) {
    if (!box.known) return 0;
    const TPageDots dots = PageDots(box);
    TPictureSize size;
    size.known = true;
    size.width = size.frameWidth = dots.width;
    size.height = size.frameHeight = dots.height;
    size.frames = 1;
    return PictureMemoryNeed(size, TFrameUse::First);
}

std::optional<TConversionResult> PictureRefusal(const TPictureSize& size, TFrameUse use,
                                                const TMagickResources& limits, unsigned long long memory,
                                                unsigned long long targetWidth) {
    if (!size.known) return std::nullopt;
    // ImageMagick reads each frame at its own size and makes the canvas only to merge them.
    unsigned long long width = size.frameWidth, height = size.frameHeight;
    if (use == TFrameUse::AllMerged) {
        width = std::max(width, size.width);
        height = std::max(height, size.height);
    }
    if (Beyond(limits, width, height))
        return TConversionResult(TFailure::TooLarge, Dimensions(width, height));
    if (use == TFrameUse::First || size.frames <= 1) return std::nullopt;
    // ImageMagick holds every frame's pixels at once, at 8 bytes each at the least, in its memory,
    // map and disk caches together: beyond those it fails, but only once it has read them all.
    const double cachePixels = use == TFrameUse::AllMerged
                                   ? static_cast<double>(size.frames) * static_cast<double>(size.width) *
                                         static_cast<double>(size.height)
                                   : static_cast<double>(size.framePixels);
    const bool beyondCache = limits.memory > 0 && limits.map > 0 && limits.disk > 0 &&
                             cachePixels * 8 > static_cast<double>(limits.memory) +
                                                   static_cast<double>(limits.map) +
                                                   static_cast<double>(limits.disk);
    const bool beyondList = limits.listLength > 0 && size.frames > limits.listLength;
    if (beyondCache || beyondList || (memory > 0 && PictureMemoryNeed(size, use, targetWidth) > memory))
        return TConversionResult(TFailure::TooManyFrames, std::to_string(size.frames) + " \u00D7 " +
                                                              Dimensions(size.width, size.height));
    return std::nullopt;
}

std::optional<TConversionResult> PageRefusal(int page, const TPageBox& box, const TMagickResources& limits) {
    const TPageDots dots = PageDots(box);
    if (!box.known || !Beyond(limits, dots.width, dots.height)) return std::nullopt;
    return TConversionResult(TFailure::PageTooLarge, std::to_string(page) + " (" + Inches(box.width) +
                                                         " \u00D7 " + Inches(box.height) + " in, " +
                                                         Dimensions(dots.width, dots.height) + ")");
}

}  // namespace ornifex
