#pragma once
// Converting a source with several pages into one output per page, named after its pages.
// Runs on the batch's worker threads.
#include <functional>
#include <string>

#include "engine/RasterConversion.h"

namespace ornifex {

// Reserves the names of count pages of sourcePath in the row's turn, all before the first page
// converts, then converts the pages in order by convertPage(output, page from 1). True when every
// page converted; else why the first page that failed did, or Stopped when a stop came between pages.
TConversionResult ConvertPageByPage(const ConvertSettings& settings, const std::string& sourcePath, int count,
                                    const std::function<TConversionResult(TOutputFile&, int)>& convertPage);

}  // namespace ornifex
