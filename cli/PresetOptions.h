#pragma once
// ornifex-convert's presets: the options a preset stands for, and the preset options make.
// No toolkit; pure functions.
#include <string>

#include "cli/ConvertOptions.h"
#include "presets/Preset.h"

namespace ornifex {

// options with the preset's choices where no option was given for them: the options given win.
// A size given replaces the preset's size whatever its mode; an output folder given drops the
// preset's replace-originals, and replace-originals given drops its output folder.
TConvertOptions WithPreset(const TPreset& preset, const TConvertOptions& options);

// The choices options make, stored under name; a relative output folder is made absolute against
// currentFolder.
TPreset PresetOf(const std::string& name, const TConvertOptions& options, const std::string& currentFolder);

}  // namespace ornifex
