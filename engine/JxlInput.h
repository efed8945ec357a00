#pragma once
// JPEG XL input, which ImageMagick 6 cannot read: djxl decodes it in the conversion's own folder,
// and that converts as any picture. Runs on the batch's worker threads.
#include <string>

#include "engine/PictureSize.h"
#include "engine/RasterConversion.h"

namespace ornifex {

inline constexpr const char* kDjxlTool = "vendor/djxl";

// What the codestream's header (bare, or in the container's "jxlc" or first "jxlp" box) and the
// container's boxes tell of a picture.
struct TJxlHeader {
    TPictureSize size;          // as one frame; not known when the header cannot be read
    bool samplesKnown = false;  // the fields below were read
    unsigned bitsPerSample = 0;
    bool floatSamples = false;
    unsigned extraChannels = 0;  // alpha, depth, spot colours...
    bool animated = false;
    // EXIF, XMP or JUMBF boxes, or boxes that could not all be walked.
    bool metadataBoxes = false;
};
TJxlHeader ReadJxlHeader(const std::string& path);
TPictureSize ReadJxlSize(const std::string& path);

// How djxl writes a picture for ImageMagick.
enum class TJxlDecode {
    // Netpbm with the colour profile beside: a fraction of a PNG's time, which deflate takes. A
    // Netpbm file holds neither transparency nor other metadata.
    Netpbm,
    Netpbm16,  // the same at 16 bits, for samples of more than 8
    Png,       // everything else, with its profile, EXIF and XMP inside
};
TJxlDecode JxlDecodeFor(const TJxlHeader& header);

// djxl's parameters: the input, the file it writes, the threads it may use (0: its own choice),
// and for Netpbm the bits per sample and where the colour profile goes.
std::string DjxlParams(const std::string& jxlPath, const std::string& outPath, int threads,
                       TJxlDecode decode = TJxlDecode::Png, const std::string& profilePath = {});

// Decodes and converts the JPEG XL at path into the output named after it. A picture beyond
// ImageMagick's limits is refused before djxl decodes it.
TConversionResult ConvertJxl(const ConvertSettings& settings, const std::string& path);

}  // namespace ornifex
