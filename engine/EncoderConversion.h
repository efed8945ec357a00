#pragma once
// The encoders' part of the route for AVIF, HEIC and JPEG XL (TConversionRoute::PngThenEncoder):
// what the PNG between is to carry for the encoder, and the encoder's run. ImageMagick's part is
// RasterConversion's. Any thread; the tools run under the calling thread's job.
//
// What each output carries (measured; README): heif-enc takes the colour profile from the PNG's iCCP
// chunk, EXIF from its eXIf chunk and XMP from its iTXt one, so an AVIF or HEIC keeps all three;
// cjxl 0.7 reads only the colour profile from a PNG, so a JXL made from pixels keeps that alone,
// while a JPEG recompressed as it is keeps everything it held (and djxl gives back its bytes).
#include <string>

#include "engine/ConversionResult.h"
#include "engine/PhotoMetadata.h"
#include "engine/RasterConversion.h"

namespace ornifex {

// Whether the source goes to cjxl as it is: a JPEG to JXL, not resized and no document's page.
bool TakesJpegAsItIs(const ConvertSettings& settings, const std::string& format, int percent);

// Gives the PNG between (written by ImageMagick with the colour profile) the source's EXIF and XMP,
// set upright, as the format's encoder reads them; with StripMetadata none. Not ok when metadata
// asked to be taken out may still be in it.
TMetadataOutcome PrepareBetween(const ConvertSettings& settings, const std::string& source,
                                const std::string& png);

// A JPEG as cjxl is to take it: the file itself, or with StripMetadata a copy in tempFolder without
// EXIF, XMP and IPTC (its orientation kept, so that it still shows upright). "" when no copy could
// be made; outcome says why.
std::string JpegForCjxl(const ConvertSettings& settings, const std::string& jpeg,
                        const std::string& tempFolder, TMetadataOutcome& outcome);

// Runs the format's encoder on input (the PNG between, or with jpegAsItIs a JPEG) into output. ok
// when the encoder ended well and wrote a file; else why not, with the encoder's last line.
TConversionResult RunEncoder(const ConvertSettings& settings, const std::string& input,
                             const std::string& output, bool jpegAsItIs, const std::string& tempFolder);

// png with its eXIf chunks replaced by one holding exif (none when exif is ""), before the pixels.
// False when the file could not be read as a PNG or written.
bool SetPngExifChunk(const std::string& png, const std::string& exif);

}  // namespace ornifex
