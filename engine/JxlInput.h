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
// The EXIF of the container's Exif box, brotli-compressed or not, as a TIFF structure; "" when there
// is none, or it cannot be read.
std::string ReadJxlExif(const std::string& path);

// How djxl writes a picture for ImageMagick: as Netpbm with the colour profile beside, a fraction
// of a PNG's time, which deflate takes; or as a PNG, with its transparency, frames, EXIF and XMP.
struct TJxlDecode {
    bool png = true;
    // Samples of more than 8 bits are asked for at 16: djxl writes a PNG's at 16 bits but leaves
    // 10 or 12 bit values unscaled in them, and Netpbm at the source's own maximum.
    bool sixteenBits = false;
    bool operator==(const TJxlDecode&) const = default;
};
TJxlDecode JxlDecodeFor(const TJxlHeader& header);

// djxl's parameters: the input, the file it writes, the threads it may use (0: its own choice), and
// for Netpbm where the colour profile goes.
std::string DjxlParams(const std::string& jxlPath, const std::string& outPath, int threads,
                       TJxlDecode decode = {}, const std::string& profilePath = {});

// Decodes and converts the JPEG XL at path into the output named after it. A picture beyond
// ImageMagick's limits is refused before djxl decodes it.
TConversionResult ConvertJxl(const ConvertSettings& settings, const std::string& path);

}  // namespace ornifex
