#pragma once
// A TIFF's pages (a scan, a fax): their sizes read off the directories without decoding, and the
// conversion that gives a single-picture format one picture a page and a TIFF every page in one
// file. Any thread; the conversion runs on a batch worker.
#include <string>

#include "engine/ConversionResult.h"
#include "engine/PictureSize.h"
#include "engine/RasterConversion.h"

namespace ornifex {

// The pages of a classic TIFF (little- or big-endian; BigTIFF is not walked) as frames: each
// directory is one, as ImageMagick counts them. Not known when a directory is cut short, claims an
// impossible size or the chain loops back.
TPictureSize ReadTiffPages(const std::string& path);

// Whether a TIFF input goes page by page here rather than as one picture: more than one page, and
// an output that is not a GIF (which takes every page as a frame itself; a WEBP gets a picture a
// page, as a scan's pages are no animation).
bool ConvertsTiffPages(const ConvertSettings& settings, const TPictureSize& pages);

// Converts every page of the TIFF at path: to a TIFF, all of them into one file named after the
// source; to any other single-picture format, each into its own file named as a document's pages
// are (scan-001.png, ...), all names reserved at once in the row's turn so that they follow the
// list's order. True only when every page converted; else why the first failed page failed.
TConversionResult ConvertTiffPages(const ConvertSettings& settings, const std::string& path,
                                   const TPictureSize& pages);

}  // namespace ornifex
