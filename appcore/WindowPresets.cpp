#include "appcore/WindowPresets.h"

namespace ornifex {

TWindowChoices WindowChoicesOf(const TPreset& preset, TWindowChoices choices) {
    const ConvertSettings& s = preset.Settings;
    choices.Format = s.SaveFormat;
    choices.Place = preset.Output.empty() ? TOutputPlace::BesideSources : TOutputPlace::ChosenFolder;
    // The folder chosen before stays for the next time the outputs go to a folder.
    if (!preset.Output.empty()) choices.ChosenFolder = preset.Output;
    choices.UseWidth = s.UseWidth;
    choices.Width = s.Width;
    choices.Quality = s.Quality;
    choices.StripMetadata = s.StripMetadata;
    return choices;
}

TPreset PresetOfWindow(const TWindowChoices& choices, TPreset base) {
    ConvertSettings& s = base.Settings;
    s.SaveFormat = choices.Format;
    base.Output = choices.Place == TOutputPlace::ChosenFolder ? choices.ChosenFolder : std::string();
    if (base.Output.empty()) base.KeepFolders = false;
    if (!base.Output.empty()) s.ReplaceOriginals = false;
    s.UseWidth = choices.UseWidth;
    s.Width = choices.Width;
    s.Quality = choices.Quality;
    s.StripMetadata = choices.StripMetadata;
    return base;
}

}  // namespace ornifex
