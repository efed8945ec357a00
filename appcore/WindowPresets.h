#pragma once
// Presets as the window holds them: which of a preset's choices the window's values show, and the
// preset the values make.
// No toolkit here.
#include "appcore/WindowState.h"
#include "presets/Preset.h"

namespace ornifex {

// choices with the preset's where the window holds them; the rest of choices kept.
TWindowChoices WindowChoicesOf(const TPreset& preset, TWindowChoices choices);

// base with the window's values where the window holds them: the choices the window cannot show
// stay as base has them.
TPreset PresetOfWindow(const TWindowChoices& choices, TPreset base);

}  // namespace ornifex
