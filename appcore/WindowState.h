#pragma once
// The values the window holds, apart from its widgets: the output format, where the outputs go
// (beside the sources or in the chosen folder, sub-folders kept or not), the size (its switch, its
// mode and their numbers, enlarging or not, documents' resolution), the quality, the conversions at
// once, metadata removal, the outputs' names (a pattern, what a taken name does, originals replaced,
// dates kept) and the automatic mode. The window's handlers change them
// here, each change the user makes is stored at once, and the widgets show what is here. No toolkit
// here. Window thread only.
#include <functional>
#include <optional>
#include <string>

#include "appcore/BatchRunner.h"
#include "appcore/SettingsTable.h"
#include "presets/Preset.h"

namespace ornifex {

// Where the choices are kept between runs: for the window, the user's settings file.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    // The stored value as the table's row reads it: the row's default when absent or not of its
    // type, an integer brought into the row's range. fallback stands in for a default the row
    // leaves to the reader.
    virtual int ReadInteger(TSetting key) = 0;
    virtual bool ReadBoolean(TSetting key) = 0;
    virtual std::string ReadText(TSetting key, const std::string& fallback) = 0;
    // Stored as given, also outside the row's range; a refused write is dropped.
    virtual void WriteInteger(TSetting key, int value) = 0;
    virtual void WriteBoolean(TSetting key, bool value) = 0;
    virtual void WriteText(TSetting key, const std::string& value) = 0;
};

enum class TOutputPlace {
    BesideSources,  // each output beside its source
    ChosenFolder,   // every output in the chosen folder
};

// How the outputs are sized while the size switch is on.
enum class TSizeChoice { Width, Height, Fit, LongEdge, Scale };
// As stored, in TSizeChoice order: the words of ornifex-convert's options.
inline constexpr const char* kSizeModeNames[] = {"width", "height", "fit", "long-edge", "scale"};
// As stored, in TNameClash order.
inline constexpr const char* kNameClashNames[] = {"number", "skip", "replace"};

struct TWindowChoices {
    const TOutputFormat* Format = kDefaultOutputFormat;  // never null
    TOutputPlace Place = TOutputPlace::BesideSources;
    std::string ChosenFolder;  // kept while the outputs go beside the sources
    bool UseWidth = false;
    int Width = SettingSpec(TSetting::Width).NumberDefault;      // as typed: no range
    int Quality = SettingSpec(TSetting::Quality).NumberDefault;  // as typed, until its box corrects it
    int Jobs = 0;                                                // conversions at once; 0 is automatic
    bool StripMetadata = false;
    TSizeChoice Size = TSizeChoice::Width;
    int Height = SettingSpec(TSetting::Height).NumberDefault;  // also the fit box's; as typed
    int LongEdge = SettingSpec(TSetting::LongEdge).NumberDefault;
    int Scale = SettingSpec(TSetting::Scale).NumberDefault;
    bool NoEnlarge = false;
    int Dpi = SettingSpec(TSetting::Dpi).NumberDefault;
    std::string NamePattern;  // as typed: a refused one stops the start (NamePatternProblem)
    TNameClash IfExists = TNameClash::Number;
    bool ReplaceOriginals = false;  // only while the outputs go beside the sources
    bool KeepFolders = false;       // only while they go to the chosen folder
    bool KeepDate = false;
};

// Which value a change touched.
enum class TWindowValue {
    Format,
    Place,
    ChosenFolder,
    UseWidth,
    Width,
    Quality,
    Jobs,
    StripMetadata,
    AutoMode,
    SizeMode,
    Height,
    LongEdge,
    Scale,
    NoEnlarge,
    Dpi,
    NamePattern,
    IfExists,
    ReplaceOriginals,
    KeepDate,
    KeepFolders,
};

class TWindowState {
public:
    using TChanged = std::function<void(TWindowValue)>;

    explicit TWindowState(ISettingsStore& store);

    // Called after every change, with what changed, for the widgets to show it.
    void OnChange(TChanged changed) { FChanged = std::move(changed); }

    // Reads every stored choice and tells of each; nothing is written. defaultFolder is the chosen
    // folder until one is stored.
    void Load(const std::string& defaultFolder);

    const TWindowChoices& Choices() const { return FChoices; }
    // Started by the command line's automatic switch: the batch starts at once, beside the sources.
    bool AutoMode() const { return FAutoMode; }

    // The user's changes, each stored under its setting at once.
    void ChooseFormat(const TOutputFormat& format);
    void ChooseOutputPlace(TOutputPlace place);
    // Choosing a folder is choosing to put the outputs there.
    void ChooseFolder(const std::string& folder);
    void SetUseWidth(bool use);
    void SetWidth(int width);
    void SetQuality(int quality);
    void SetJobs(int jobs);
    void SetStripMetadata(bool strip);
    void SetSizeMode(TSizeChoice mode);
    void SetHeight(int height);
    void SetLongEdge(int pixels);
    void SetScale(int percent);
    void SetNoEnlarge(bool keep);
    void SetDpi(int dpi);
    void SetNamePattern(const std::string& pattern);
    void SetIfExists(TNameClash rule);
    void SetReplaceOriginals(bool replace);
    void SetKeepDate(bool keep);
    void SetKeepFolders(bool keep);

    // Every value the preset holds that the window shows (WindowPresets.h), each stored.
    void ChoosePreset(const TPreset& preset);

    // The automatic start: this run's format, which is not stored.
    void StartAutomatic(const TOutputFormat& format);
    // The same with every choice of a preset, its output folder too; nothing is stored.
    void StartAutomatic(const TPreset& preset);

    // What a batch started now converts with; the conversions at once resolved to a number.
    TBatchRequest BatchRequest() const;

private:
    void Changed(TWindowValue value);
    // The size's mode and numbers, the names and the folders: read, told of, and handed to a batch.
    void LoadOutputChoices();
    void AddOutputChoices(TBatchRequest& request) const;

    ISettingsStore& FStore;
    TChanged FChanged;
    TWindowChoices FChoices;
    bool FAutoMode = false;
    std::optional<TPreset> FAutoPreset;
};

}  // namespace ornifex
