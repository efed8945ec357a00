#pragma once
// The values the window holds, apart from its widgets: the output format, where the outputs go
// (beside the sources or in the chosen folder), the width and its switch, the quality, the
// conversions at once, metadata removal and the automatic mode. The window's handlers change them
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

struct TWindowChoices {
    const TOutputFormat* Format = kDefaultOutputFormat;  // never null
    TOutputPlace Place = TOutputPlace::BesideSources;
    std::string ChosenFolder;  // kept while the outputs go beside the sources
    bool UseWidth = false;
    int Width = SettingSpec(TSetting::Width).NumberDefault;      // as typed: no range
    int Quality = SettingSpec(TSetting::Quality).NumberDefault;  // as typed, until its box corrects it
    int Jobs = 0;                                                // conversions at once; 0 is automatic
    bool StripMetadata = false;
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
    AutoMode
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

    ISettingsStore& FStore;
    TChanged FChanged;
    TWindowChoices FChoices;
    bool FAutoMode = false;
    std::optional<TPreset> FAutoPreset;
};

}  // namespace ornifex
