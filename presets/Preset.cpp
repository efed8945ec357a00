#include "presets/Preset.h"

#include <vector>

#include "presets/PresetFile.h"

namespace ornifex {

std::string PresetNameError(const std::string& name) {
    if (name.empty()) return "a preset needs a name";
    if (name.size() > 100) return "a preset's name takes at most 100 bytes";
    if (name.find_first_not_of(' ') == std::string::npos) return "a preset's name cannot be only spaces";
    if (name[0] == '.' || name[0] == '-')
        return "a preset's name cannot begin with '" + name.substr(0, 1) + "'";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '%') return std::string("a preset's name cannot hold '") + c + "'";
        if (byte < 0x20 || byte == 0x7f) return "a preset's name cannot hold a control character";
    }
    return {};
}

std::string PresetChoicesError(const TPreset& preset) {
    if (preset.KeepFolders && preset.Output.empty()) return "keep-folders needs an output folder";
    if (preset.Settings.ReplaceOriginals && !preset.Output.empty())
        return "replace-originals puts outputs beside their sources: it takes no output folder";
    return {};
}

bool SameChoices(const TPreset& a, const TPreset& b) {
    TPreset first = a, second = b;
    first.Name = second.Name = "x";
    return PresetsText({first}) == PresetsText({second});
}

}  // namespace ornifex
