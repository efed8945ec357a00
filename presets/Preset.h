#pragma once
// A preset: a name and a whole set of conversion choices, as every front end reads them. No toolkit.
#include <string>

#include "engine/RasterConversion.h"

namespace ornifex {

struct TPreset {
    std::string Name;
    // Every choice but SavePath, ListPlace and ListCount, which belong to one run.
    ConvertSettings Settings;
    std::string Output;  // an absolute folder; "" = beside each source
    bool KeepFolders = false;
};

// Why name cannot name a preset, or "". A name becomes a file-manager entry's file name and an
// argument, so it takes no '/', no '%' (a field code to file managers), no control character and
// no leading '.' or '-'.
std::string PresetNameError(const std::string& name);

// Why the choices do not go together, or "" (e.g. keep-folders without an output folder).
std::string PresetChoicesError(const TPreset& preset);

// The same choices, whatever the names: what the file would hold for each is the same.
bool SameChoices(const TPreset& a, const TPreset& b);

}  // namespace ornifex
