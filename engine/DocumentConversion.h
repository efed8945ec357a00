#pragma once
// PDF and Illustrator documents, rendered by Ghostscript, then converted as rasters.
// Runs on the batch worker thread.
#include <string>

#include "engine/RasterConversion.h"

namespace ornifex {

bool ConvertAI(const ConvertSettings& settings, const std::string& path);
bool ConvertPDF(const ConvertSettings& settings, const std::string& path);

}  // namespace ornifex
