#include "appcore/WindowPresets.h"

namespace ornifex {

namespace {

// The window's size choice for a size mode other than the width's.
TSizeChoice SizeChoiceOf(TSizeMode mode) {
    switch (mode) {
        case TSizeMode::Height:
            return TSizeChoice::Height;
        case TSizeMode::Fit:
            return TSizeChoice::Fit;
        case TSizeMode::LongEdge:
            return TSizeChoice::LongEdge;
        case TSizeMode::Scale:
            return TSizeChoice::Scale;
        case TSizeMode::None:
            break;
    }
    return TSizeChoice::Width;
}

}  // namespace

TWindowChoices WindowChoicesOf(const TPreset& preset, TWindowChoices choices) {
    const ConvertSettings& s = preset.Settings;
    choices.Format = s.SaveFormat;
    choices.Place = preset.Output.empty() ? TOutputPlace::BesideSources : TOutputPlace::ChosenFolder;
    // The folder chosen before stays for the next time the outputs go to a folder.
    if (!preset.Output.empty()) choices.ChosenFolder = preset.Output;
    // The window sizes while its switch is on, by the mode its list shows; a preset without a size
    // leaves the list as it was.
    choices.UseWidth = s.UseWidth || s.SizeMode != TSizeMode::None;
    if (s.UseWidth) {
        choices.Size = TSizeChoice::Width;
        choices.Width = s.Width;
    } else if (s.SizeMode != TSizeMode::None) {
        choices.Size = SizeChoiceOf(s.SizeMode);
        if (s.SizeMode == TSizeMode::Fit) choices.Width = s.BoxWidth;
        if (s.SizeMode == TSizeMode::Fit || s.SizeMode == TSizeMode::Height) choices.Height = s.BoxHeight;
        if (s.SizeMode == TSizeMode::LongEdge) choices.LongEdge = s.LongEdge;
        if (s.SizeMode == TSizeMode::Scale) choices.Scale = s.Scale;
    }
    choices.NoEnlarge = s.NoEnlarge;
    choices.Dpi = s.Dpi;
    choices.Quality = s.Quality;
    choices.StripMetadata = s.StripMetadata;
    choices.NamePattern = s.NamePattern;
    choices.IfExists = s.IfExists;
    choices.ReplaceOriginals = s.ReplaceOriginals;
    choices.KeepDate = s.KeepDate;
    choices.KeepFolders = preset.KeepFolders;
    return choices;
}

TPreset PresetOfWindow(const TWindowChoices& choices, TPreset base) {
    ConvertSettings& s = base.Settings;
    s.SaveFormat = choices.Format;
    base.Output = choices.Place == TOutputPlace::ChosenFolder ? choices.ChosenFolder : std::string();
    base.KeepFolders = !base.Output.empty() && choices.KeepFolders;
    s.ReplaceOriginals = base.Output.empty() && choices.ReplaceOriginals;
    s.UseWidth = choices.UseWidth && choices.Size == TSizeChoice::Width;
    s.Width = choices.Width;
    s.SizeMode = TSizeMode::None;
    s.BoxWidth = s.BoxHeight = s.LongEdge = s.Scale = 0;
    if (choices.UseWidth) {
        switch (choices.Size) {
            case TSizeChoice::Width:
                break;
            case TSizeChoice::Height:
                s.SizeMode = TSizeMode::Height;
                s.BoxHeight = choices.Height;
                break;
            case TSizeChoice::Fit:
                s.SizeMode = TSizeMode::Fit;
                s.BoxWidth = choices.Width;
                s.BoxHeight = choices.Height;
                break;
            case TSizeChoice::LongEdge:
                s.SizeMode = TSizeMode::LongEdge;
                s.LongEdge = choices.LongEdge;
                break;
            case TSizeChoice::Scale:
                s.SizeMode = TSizeMode::Scale;
                s.Scale = choices.Scale;
                break;
        }
    }
    s.NoEnlarge = choices.NoEnlarge;
    s.Dpi = choices.Dpi;
    s.Quality = choices.Quality;
    s.StripMetadata = choices.StripMetadata;
    s.NamePattern = choices.NamePattern;
    s.IfExists = choices.IfExists;
    s.KeepDate = choices.KeepDate;
    return base;
}

}  // namespace ornifex
