#pragma once
// What ornifex-convert does with the presets file before it converts: listing, deleting and saving
// presets, and putting a preset's choices under the options given. No toolkit.
#include <optional>
#include <string>

#include "cli/ConvertOptions.h"

namespace ornifex {

// Applies options' preset options to the user's presets file and to options. The exit status
// when the program ends here (a list or a deletion done, a preset stored without paths, or an
// error, said on standard error); nullopt when options, now checked, go on to convert.
std::optional<int> RunPresetOptions(TConvertOptions& options, const std::string& currentFolder);

}  // namespace ornifex
