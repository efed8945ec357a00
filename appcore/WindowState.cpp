#include "appcore/WindowState.h"

#include "appcore/WindowPresets.h"
#include "batch/Jobs.h"
#include "engine/OutputSupport.h"

namespace ornifex {

TWindowState::TWindowState(ISettingsStore& store) : FStore(store) {}

void TWindowState::Changed(TWindowValue value) {
    if (FChanged) FChanged(value);
}

void TWindowState::Load(const std::string& defaultFolder) {
    // A stored format that is not one of ours is a bad stored value like any other.
    FChoices.Format = FindOutputFormat(FStore.ReadText(TSetting::Format, ""));
    // A format stored where it could be written may not be writable here.
    if (FChoices.Format && !CanWrite(*FChoices.Format)) FChoices.Format = nullptr;
    if (!FChoices.Format) FChoices.Format = FindOutputFormat(SettingSpec(TSetting::Format).TextDefault);
    if (!FChoices.Format) FChoices.Format = kDefaultOutputFormat;
    FChoices.ChosenFolder = FStore.ReadText(TSetting::SavePath, defaultFolder);
    FChoices.UseWidth = FStore.ReadBoolean(TSetting::ResizeWidth);
    FChoices.Width = FStore.ReadInteger(TSetting::Width);
    FChoices.Quality = FStore.ReadInteger(TSetting::Quality);
    FChoices.Jobs = FStore.ReadInteger(TSetting::Jobs);
    FChoices.StripMetadata = FStore.ReadBoolean(TSetting::StripMetadata);
    // Beside the sources unless the stored value is the chosen folder's.
    FChoices.Place = FStore.ReadInteger(TSetting::Save) == kSaveChosenFolder ? TOutputPlace::ChosenFolder
                                                                             : TOutputPlace::BesideSources;
    for (TWindowValue value :
         {TWindowValue::Format, TWindowValue::ChosenFolder, TWindowValue::UseWidth, TWindowValue::Width,
          TWindowValue::Quality, TWindowValue::Jobs, TWindowValue::StripMetadata, TWindowValue::Place})
        Changed(value);
    LoadOutputChoices();
}

void TWindowState::ChooseFormat(const TOutputFormat& format) {
    FChoices.Format = &format;
    FStore.WriteText(TSetting::Format, std::string(format.Name));
    Changed(TWindowValue::Format);
}

void TWindowState::ChooseOutputPlace(TOutputPlace place) {
    FChoices.Place = place;
    FStore.WriteInteger(TSetting::Save,
                        place == TOutputPlace::ChosenFolder ? kSaveChosenFolder : kSaveBesideSource);
    Changed(TWindowValue::Place);
}

void TWindowState::ChooseFolder(const std::string& folder) {
    FChoices.ChosenFolder = folder;
    FStore.WriteText(TSetting::SavePath, folder);
    Changed(TWindowValue::ChosenFolder);
    ChooseOutputPlace(TOutputPlace::ChosenFolder);
}

void TWindowState::SetUseWidth(bool use) {
    FChoices.UseWidth = use;
    FStore.WriteBoolean(TSetting::ResizeWidth, use);
    Changed(TWindowValue::UseWidth);
}

void TWindowState::SetWidth(int width) {
    FChoices.Width = width;
    FStore.WriteInteger(TSetting::Width, width);
    Changed(TWindowValue::Width);
}

void TWindowState::SetQuality(int quality) {
    FChoices.Quality = quality;
    FStore.WriteInteger(TSetting::Quality, quality);
    Changed(TWindowValue::Quality);
}

void TWindowState::SetJobs(int jobs) {
    FChoices.Jobs = jobs;
    FStore.WriteInteger(TSetting::Jobs, jobs);
    Changed(TWindowValue::Jobs);
}

void TWindowState::SetStripMetadata(bool strip) {
    FChoices.StripMetadata = strip;
    FStore.WriteBoolean(TSetting::StripMetadata, strip);
    Changed(TWindowValue::StripMetadata);
}

void TWindowState::ChoosePreset(const TPreset& preset) {
    const TWindowChoices choices = WindowChoicesOf(preset, FChoices);
    ChooseFormat(*choices.Format);
    if (choices.Place == TOutputPlace::ChosenFolder)
        ChooseFolder(choices.ChosenFolder);
    else
        ChooseOutputPlace(TOutputPlace::BesideSources);
    SetUseWidth(choices.UseWidth);
    SetWidth(choices.Width);
    SetQuality(choices.Quality);
    SetStripMetadata(choices.StripMetadata);
    SetSizeMode(choices.Size);
    SetHeight(choices.Height);
    SetLongEdge(choices.LongEdge);
    SetScale(choices.Scale);
    SetNoEnlarge(choices.NoEnlarge);
    SetDpi(choices.Dpi);
    SetNamePattern(choices.NamePattern);
    SetIfExists(choices.IfExists);
    SetReplaceOriginals(choices.ReplaceOriginals);
    SetKeepDate(choices.KeepDate);
    SetKeepFolders(choices.KeepFolders);
}

void TWindowState::StartAutomatic(const TPreset& preset) {
    FAutoPreset = preset;
    StartAutomatic(*preset.Settings.SaveFormat);
}

void TWindowState::StartAutomatic(const TOutputFormat& format) {
    FChoices.Format = &format;
    FAutoMode = true;
    Changed(TWindowValue::Format);
    Changed(TWindowValue::AutoMode);
}

TBatchRequest TWindowState::BatchRequest() const {
    TBatchRequest request;
    request.Format = FChoices.Format;
    request.AutoMode = FAutoMode;
    request.ToChosenFolder = FChoices.Place == TOutputPlace::ChosenFolder;
    request.ChosenFolder = FChoices.ChosenFolder;
    request.Options.Quality = FChoices.Quality;
    request.Options.UseWidth = FChoices.UseWidth;
    request.Options.Width = FChoices.Width;
    request.Options.StripMetadata = FChoices.StripMetadata;
    request.Jobs = ResolveJobs(FChoices.Jobs);
    AddOutputChoices(request);
    if (FAutoPreset) {
        request.Options = FAutoPreset->Settings;
        request.ToChosenFolder = !FAutoPreset->Output.empty();
        request.ChosenFolder = FAutoPreset->Output;
        request.FolderInAutoMode = true;
        request.KeepFolders = FAutoPreset->KeepFolders;
    }
    return request;
}

}  // namespace ornifex
