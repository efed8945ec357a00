#pragma once
// JPEG XL input, which ImageMagick 6 cannot read: djxl decodes it to a lossless PNG in the
// conversion's own folder, and that converts as any picture. Runs on the batch's worker threads.
#include <string>

#include "engine/PictureSize.h"
#include "engine/RasterConversion.h"

namespace ornifex {

inline constexpr const char* kDjxlTool = "vendor/djxl";

// The picture's size as its codestream's header gives it (bare, or in the container's "jxlc" or
// first "jxlp" box), as one frame; not known when it cannot be read.
TPictureSize ReadJxlSize(const std::string& path);

// djxl's parameters: the input, the PNG it writes, and the threads it may use (0: its own choice).
std::string DjxlParams(const std::string& jxlPath, const std::string& pngPath, int threads);

// Decodes and converts the JPEG XL at path into the output named after it. A picture beyond
// ImageMagick's limits is refused before djxl decodes it.
TConversionResult ConvertJxl(const ConvertSettings& settings, const std::string& path);

}  // namespace ornifex
