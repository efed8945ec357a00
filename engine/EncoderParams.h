#pragma once
// Parameter strings for the formats whose own encoder writes them (TConversionRoute::PngThenEncoder):
// ImageMagick's PNG between, heif-enc for AVIF and HEIC, cjxl for JPEG XL. Pure functions; any thread.
//
// How the quality setting (1 to 100) reaches each encoder:
//   AVIF, HEIC  heif-enc -q as it stands (libheif's 0 to 100 scale, which each codec maps to its
//               quantiser); 100 is lossless (-L, full chroma, RGB matrix).
//   JXL         cjxl --quality as it stands (meant to follow libjpeg's scale: 75 is about a JPEG's 75;
//               cjxl maps it to its distance); 100 is lossless (-d 0). A JPEG source that is not resized
//               is recompressed without loss instead, whatever the quality.
// Encoder speeds, measured for a 12-megapixel photo on one core (README): AV1 (aom) at speed 8,
// HEVC (x265) at preset "faster", JPEG XL at effort 5 (cjxl's default, 7, takes half as long again).
#include <string>

#include "engine/MagickParams.h"

namespace ornifex {

inline constexpr int kAomSpeed = 8;
inline constexpr const char* kX265Preset = "faster";
inline constexpr int kJxlEffort = 5;

// ImageMagick's run for the PNG between: the first frame, upright and sized as on every route, its
// colour profile kept, written fast (the file lives only until the encoder has read it), as RGB, or
// RGBA when the source may hold transparency (a JPEG cannot): heif-enc's AV1 path aborts on palette
// and 16-bit grey PNGs, and cjxl makes of a palette's transparency, or of 16-bit RGBA, an alpha
// channel of another depth than the colours, which djxl then cannot write out. So 8 bits a sample.
std::string IntermediatePngParams(const ConvertSettings& settings, const std::string& format, int percent,
                                  const std::string& inputPath, const std::string& pngPath,
                                  const TMagickContext& context = {});

// heif-enc encoding pngPath into outputPath (AVIF or HEIC by the settings' format), with at most threads
// threads (0: the encoder's own choice).
std::string HeifEncParams(const ConvertSettings& settings, const std::string& outputPath,
                          const std::string& pngPath, int threads);

// cjxl encoding inputPath into outputPath. jpegAsItIs recompresses a JPEG without loss (its bytes come
// back with djxl); else the pixels are encoded at the settings' quality.
std::string CjxlParams(const ConvertSettings& settings, const std::string& outputPath,
                       const std::string& inputPath, bool jpegAsItIs, int threads);

}  // namespace ornifex
