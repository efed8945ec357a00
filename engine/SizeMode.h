#pragma once
// What the settings make of a picture's size. Pure functions; callable from any thread.
#include <string>

#include "engine/RasterConversion.h"

namespace ornifex {

// Whether the settings size the output (a width or another mode).
bool ResizesOutput(const ConvertSettings& settings);

// ImageMagick's geometry for the settings' size ("540x", "x480", "800x600", "1200x1200", "50%"),
// with ">" when a smaller source keeps its size; "" for none.
std::string ResizeGeometry(const ConvertSettings& settings);

// The width a picture width by height pixels comes out at; its own width when the settings size
// nothing or the size is not known (0).
unsigned long long ResizedWidth(const ConvertSettings& settings, unsigned long long width,
                                unsigned long long height);

// The height it comes out at, by the same scale as ResizedWidth (ImageMagick rounds each side on its
// own); its own height when the settings size nothing or the size is not known.
unsigned long long ResizedHeight(const ConvertSettings& settings, unsigned long long width,
                                 unsigned long long height);

// A percentage as ImageMagick reads it: a whole number, else up to four decimals ("25", "39.0625"),
// with a point whatever the locale.
std::string PercentText(double percent);

// A number as a tool reads it, with a point whatever the locale, in as few digits as give it back
// exactly ("0.50015748").
std::string PlainNumber(double value);

}  // namespace ornifex
