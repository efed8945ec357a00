#pragma once
// What a batch does to every picture besides writing it in the format: the automatic window says it,
// since there the stored choices apply without the settings page in sight. No toolkit here; any thread.
#include <string>

#include "appcore/BatchRunner.h"
#include "engine/RasterConversion.h"

namespace ornifex {

// "PNG, width 540 px, metadata removed": the format's name, then the size (and that smaller pictures
// keep theirs), the quality where the format's encoder is lossy, what happens to the metadata where
// the format holds any, then what differs from the usual outputs: the documents' resolution, the name
// pattern, what a taken name does, originals and dates. Each part through translate.
std::string AppliedChoicesText(const TOutputFormat& format, const ConvertSettings& options,
                               const TranslateFunction& translate);

}  // namespace ornifex
