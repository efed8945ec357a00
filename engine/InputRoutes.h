#pragma once
// The inputs that do not convert as one ImageMagick picture: PostScript and EPS (Ghostscript),
// JPEG XL (djxl), a TIFF of several pages; and an animation to a format of one picture, which keeps
// its first frame and says so. Runs on the batch's worker threads.
#include <optional>
#include <string>

#include "engine/RasterConversion.h"

namespace ornifex {

// The conversion of the file at namePath by its own route, or nothing when it takes the plain one.
std::optional<TConversionResult> ConvertByInput(const ConvertSettings& settings, const std::string& namePath,
                                                const std::string& format);

// What such a route may take of memory at its peak, or nothing when the plain reckoning holds.
std::optional<unsigned long long> InputMemoryNeed(const ConvertSettings& settings, const std::string& path,
                                                  const std::string& format);

}  // namespace ornifex
