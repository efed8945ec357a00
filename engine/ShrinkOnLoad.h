#pragma once
// Decoding a JPEG smaller than it is stored: libjpeg scales by 1/2, 1/4 or 1/8 (any eighth) while
// it decodes when ImageMagick is given "-define jpeg:size=WxH", which costs a fraction of the full
// decode and its memory. The output must keep the size the plain command line gives, so the resize
// then names that size exactly: the scaled decode rounds its sides up, which could move a side
// computed from it by one pixel. Pure functions; any thread.
#include <string>

#include "engine/PictureSize.h"
#include "engine/RasterConversion.h"

namespace ornifex {

// The decode hint and the output size, in pixels; all 0 when the picture is decoded in full.
struct TShrinkOnLoad {
    unsigned long long hintWidth = 0;  // as stored, before the orientation is applied
    unsigned long long hintHeight = 0;
    unsigned long long width = 0;  // the output, upright
    unsigned long long height = 0;
    unsigned long long decodedWidth = 0;  // what libjpeg decodes, as stored
    unsigned long long decodedHeight = 0;
    bool active() const { return hintWidth > 0; }
};

// The output size ImageMagick's "-resize" gives a picture width by height pixels (upright) under
// the settings' geometry (ResizeGeometry), computed as ImageMagick computes it; {0, 0} for no size.
struct TResizedSize {
    unsigned long long width = 0;
    unsigned long long height = 0;
};
TResizedSize MagickResizedSize(const ConvertSettings& settings, unsigned long long width,
                               unsigned long long height);

// The shrink for a JPEG (format "JPG" or "JPEG") of this size taken at its own resolution
// (percent 0) when the settings make it at least half as small on both sides, which is where
// libjpeg starts to scale; else nothing. A JPEG whose orientation could not be read is decoded in
// full, since the hint's sides follow the stored orientation.
TShrinkOnLoad JpegShrinkOnLoad(const ConvertSettings& settings, const std::string& format, int percent,
                               const TPictureSize& size);

// The picture as ImageMagick holds it once decoded: the shrink's decoded size, else size itself.
TPictureSize DecodedSize(const TPictureSize& size, const TShrinkOnLoad& shrink);

// ImageMagick's options for it: "-define jpeg:size=WxH " before the input, "" when not active.
std::string ShrinkHintOption(const TShrinkOnLoad& shrink);
// The exact resize geometry ("1200x800!").
std::string ShrinkGeometry(const TShrinkOnLoad& shrink);

}  // namespace ornifex
