#pragma once
// The user's presets: one TOML file beside the settings, read and written whole. A file with a
// fault is reported with its line and never written over. No toolkit; one thread per TPresetFile.
#include <string>
#include <string_view>
#include <vector>

#include "presets/Preset.h"

namespace ornifex {

// $XDG_CONFIG_HOME/Morvane/Ornifex-presets.toml, beside the window's Ornifex.conf.
std::string PresetsPath();

struct TPresetList {
    std::vector<TPreset> Presets;  // by name, in byte order
    std::string Error;             // "where:line: what is wrong"; "" when the text is sound
};

// Reads a presets text; where names it in the error. On an error Presets is empty.
TPresetList ParsePresets(std::string_view text, const std::string& where);

// The text of a presets file holding presets, which ParsePresets reads back the same.
std::string PresetsText(const std::vector<TPreset>& presets);

class TPresetFile {
public:
    explicit TPresetFile(std::string path = PresetsPath());

    const std::string& Path() const { return FPath; }

    // Reads the file again when it changed since it was last read, or was never read; true then.
    // A missing file holds no presets.
    bool Refresh();

    const std::vector<TPreset>& Presets() const { return FList.Presets; }
    std::vector<std::string> Names() const;
    const TPreset* Find(const std::string& name) const;
    // Why the file cannot be used ("path:line: what"), or "".
    const std::string& Error() const { return FList.Error; }

    // Each reads the file afresh, changes it and writes it whole in one step (a reader sees the old
    // file or the new); the error, or "". A file with a fault is left as it is. Saving a name that
    // is there replaces its choices.
    std::string Save(const TPreset& preset);
    std::string Delete(const std::string& name);  // an unknown name is an error

private:
    std::string Write(const std::vector<TPreset>& presets);

    std::string FPath;
    TPresetList FList;
    bool FRead = false;
    // What the file held when last read.
    bool FExisted = false;
    std::string FText;
    std::string FReadError;
};

}  // namespace ornifex
