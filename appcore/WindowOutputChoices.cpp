// The window state's output choices: the size's mode and numbers, the resolution of documents, the
// outputs' names, what a taken name does, originals, dates and sub-folders.
#include <algorithm>

#include "appcore/WindowState.h"

namespace ornifex {

namespace {

// The word's place among names; fallback when it is none of them.
template <typename Enum, std::size_t N>
Enum FromName(const std::string& word, const char* const (&names)[N], Enum fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (word == names[i]) return static_cast<Enum>(i);
    return fallback;
}

template <typename Enum, std::size_t N>
std::string NameOf(Enum value, const char* const (&names)[N]) {
    return names[static_cast<std::size_t>(value)];
}

// A number as typed, brought into its setting's range: a partly typed box never sizes a picture
// to nothing.
int InRange(TSetting key, int value) {
    const TSettingRange range = *SettingSpec(key).Range;
    return std::clamp(value, range.Least, range.Most);
}

}  // namespace

void TWindowState::LoadOutputChoices() {
    FChoices.Size = FromName(FStore.ReadText(TSetting::SizeMode, ""), kSizeModeNames, TSizeChoice::Width);
    FChoices.Height = FStore.ReadInteger(TSetting::Height);
    FChoices.LongEdge = FStore.ReadInteger(TSetting::LongEdge);
    FChoices.Scale = FStore.ReadInteger(TSetting::Scale);
    FChoices.NoEnlarge = FStore.ReadBoolean(TSetting::NoEnlarge);
    FChoices.Dpi = FStore.ReadInteger(TSetting::Dpi);
    FChoices.NamePattern = FStore.ReadText(TSetting::NamePattern, "");
    FChoices.IfExists =
        FromName(FStore.ReadText(TSetting::IfExists, ""), kNameClashNames, TNameClash::Number);
    FChoices.ReplaceOriginals = FStore.ReadBoolean(TSetting::ReplaceOriginals);
    FChoices.KeepDate = FStore.ReadBoolean(TSetting::KeepDate);
    FChoices.KeepFolders = FStore.ReadBoolean(TSetting::KeepFolders);
    for (TWindowValue value :
         {TWindowValue::SizeMode, TWindowValue::Height, TWindowValue::LongEdge, TWindowValue::Scale,
          TWindowValue::NoEnlarge, TWindowValue::Dpi, TWindowValue::NamePattern, TWindowValue::IfExists,
          TWindowValue::ReplaceOriginals, TWindowValue::KeepDate, TWindowValue::KeepFolders})
        Changed(value);
}

void TWindowState::AddOutputChoices(TBatchRequest& request) const {
    ConvertSettings& options = request.Options;
    // The width mode is the one the switch always had; the others size only while it is on too.
    options.UseWidth = FChoices.UseWidth && FChoices.Size == TSizeChoice::Width;
    options.SizeMode = TSizeMode::None;
    if (FChoices.UseWidth) {
        switch (FChoices.Size) {
            case TSizeChoice::Width:
                break;
            case TSizeChoice::Height:
                options.SizeMode = TSizeMode::Height;
                options.BoxHeight = InRange(TSetting::Height, FChoices.Height);
                break;
            case TSizeChoice::Fit:
                options.SizeMode = TSizeMode::Fit;
                // The width box has no range of its own.
                options.BoxWidth = std::clamp(FChoices.Width, 1, kMostPixels);
                options.BoxHeight = InRange(TSetting::Height, FChoices.Height);
                break;
            case TSizeChoice::LongEdge:
                options.SizeMode = TSizeMode::LongEdge;
                options.LongEdge = InRange(TSetting::LongEdge, FChoices.LongEdge);
                break;
            case TSizeChoice::Scale:
                options.SizeMode = TSizeMode::Scale;
                options.Scale = InRange(TSetting::Scale, FChoices.Scale);
                break;
        }
    }
    options.NoEnlarge = FChoices.NoEnlarge;
    options.Dpi = InRange(TSetting::Dpi, FChoices.Dpi);
    options.NamePattern = FChoices.NamePattern;
    options.IfExists = FChoices.IfExists;
    options.ReplaceOriginals = FChoices.ReplaceOriginals;
    options.KeepDate = FChoices.KeepDate;
    request.KeepFolders = FChoices.KeepFolders;
}

void TWindowState::SetSizeMode(TSizeChoice mode) {
    FChoices.Size = mode;
    FStore.WriteText(TSetting::SizeMode, NameOf(mode, kSizeModeNames));
    Changed(TWindowValue::SizeMode);
}

void TWindowState::SetHeight(int height) {
    FChoices.Height = height;
    FStore.WriteInteger(TSetting::Height, height);
    Changed(TWindowValue::Height);
}

void TWindowState::SetLongEdge(int pixels) {
    FChoices.LongEdge = pixels;
    FStore.WriteInteger(TSetting::LongEdge, pixels);
    Changed(TWindowValue::LongEdge);
}

void TWindowState::SetScale(int percent) {
    FChoices.Scale = percent;
    FStore.WriteInteger(TSetting::Scale, percent);
    Changed(TWindowValue::Scale);
}

void TWindowState::SetNoEnlarge(bool keep) {
    FChoices.NoEnlarge = keep;
    FStore.WriteBoolean(TSetting::NoEnlarge, keep);
    Changed(TWindowValue::NoEnlarge);
}

void TWindowState::SetDpi(int dpi) {
    FChoices.Dpi = dpi;
    FStore.WriteInteger(TSetting::Dpi, dpi);
    Changed(TWindowValue::Dpi);
}

void TWindowState::SetNamePattern(const std::string& pattern) {
    FChoices.NamePattern = pattern;
    FStore.WriteText(TSetting::NamePattern, pattern);
    Changed(TWindowValue::NamePattern);
}

void TWindowState::SetIfExists(TNameClash rule) {
    FChoices.IfExists = rule;
    FStore.WriteText(TSetting::IfExists, NameOf(rule, kNameClashNames));
    Changed(TWindowValue::IfExists);
}

void TWindowState::SetReplaceOriginals(bool replace) {
    FChoices.ReplaceOriginals = replace;
    FStore.WriteBoolean(TSetting::ReplaceOriginals, replace);
    Changed(TWindowValue::ReplaceOriginals);
}

void TWindowState::SetKeepDate(bool keep) {
    FChoices.KeepDate = keep;
    FStore.WriteBoolean(TSetting::KeepDate, keep);
    Changed(TWindowValue::KeepDate);
}

void TWindowState::SetKeepFolders(bool keep) {
    FChoices.KeepFolders = keep;
    FStore.WriteBoolean(TSetting::KeepFolders, keep);
    Changed(TWindowValue::KeepFolders);
}

}  // namespace ornifex
