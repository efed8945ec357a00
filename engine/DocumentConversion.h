#pragma once
// PDF and Illustrator documents, rendered by Ghostscript, then converted as rasters.
// Runs on the batch worker thread.
#include <string>

#include "engine/RasterConversion.h"

namespace ornifex {

// One output named after the document; the result of its one raster conversion.
bool ConvertAI(const ConvertSettings& settings, const std::string& path);

// One output per page, named after the page files (report-001.png, ...), converted in page order.
// True only when Ghostscript rendered at least one page and every page converted; the page
// bitmaps are removed from the work folder either way.
bool ConvertPDF(const ConvertSettings& settings, const std::string& path);

}  // namespace ornifex
