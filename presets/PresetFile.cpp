#include "presets/PresetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <toml++/toml.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/ConversionPaths.h"
#include "engine/OutputNames.h"
#include "engine/SpecialFolders.h"
#include "engine/WholeFile.h"

namespace ornifex {

namespace {

struct TSizeName {
    TSizeMode mode;
    bool width;  // the mode's own; UseWidth comes before every mode
    const char* name;
};
constexpr TSizeName kSizeNames[] = {
    {TSizeMode::None, false, "none"},          {TSizeMode::None, true, "width"},
    {TSizeMode::Height, false, "height"},      {TSizeMode::Fit, false, "fit"},
    {TSizeMode::LongEdge, false, "long-edge"}, {TSizeMode::Scale, false, "scale"},
};

constexpr std::pair<TNameClash, const char*> kClashNames[] = {
    {TNameClash::Number, "number"}, {TNameClash::Skip, "skip"}, {TNameClash::Replace, "replace"}};

constexpr const char* kKeys[] = {"format",       "quality",        "size",      "width",
                                 "height",       "long-edge",      "scale",     "no-enlarge",
                                 "dpi",          "name",           "if-exists", "output",
                                 "keep-folders", "strip-metadata", "keep-date", "replace-originals"};

// A TOML basic string: quotes, backslashes and control characters escaped, the rest as it is.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string TableName(const std::string& name) {
    const bool bare = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
    return bare ? name : Quoted(name);
}

const char* Flag(bool on) { return on ? "true" : "false"; }

std::string PresetText(const TPreset& preset) {
    const ConvertSettings& s = preset.Settings;
    std::string text = "[" + TableName(preset.Name) + "]\n";
    text += "format = " + Quoted(std::string(s.SaveFormat->Name)) + "\n";
    text += "quality = " + std::to_string(s.Quality) + "\n";
    const TSizeMode mode = s.UseWidth ? TSizeMode::None : s.SizeMode;
    for (const TSizeName& size : kSizeNames)
        if (size.mode == mode && size.width == s.UseWidth)
            text += std::string("size = \"") + size.name + "\"\n";
    if (s.UseWidth) text += "width = " + std::to_string(s.Width) + "\n";
    if (mode == TSizeMode::Fit) text += "width = " + std::to_string(s.BoxWidth) + "\n";
    if (mode == TSizeMode::Height || mode == TSizeMode::Fit)
        text += "height = " + std::to_string(s.BoxHeight) + "\n";
    if (mode == TSizeMode::LongEdge) text += "long-edge = " + std::to_string(s.LongEdge) + "\n";
    if (mode == TSizeMode::Scale) text += "scale = " + std::to_string(s.Scale) + "\n";
    text += std::string("no-enlarge = ") + Flag(s.NoEnlarge) + "\n";
    text += "dpi = " + std::to_string(s.Dpi) + "\n";
    text += "name = " + Quoted(s.NamePattern) + "\n";
    for (const auto& [clash, name] : kClashNames)
        if (clash == s.IfExists) text += std::string("if-exists = \"") + name + "\"\n";
    text += "output = " + Quoted(preset.Output) + "\n";
    text += std::string("keep-folders = ") + Flag(preset.KeepFolders) + "\n";
    text += std::string("strip-metadata = ") + Flag(s.StripMetadata) + "\n";
    text += std::string("keep-date = ") + Flag(s.KeepDate) + "\n";
    text += std::string("replace-originals = ") + Flag(s.ReplaceOriginals) + "\n";
    return text;
}

// Reads one preset's table; the error names its line.
class TPresetReader {
public:
    TPresetReader(const toml::table& table, std::string where) : FTable(table), FWhere(std::move(where)) {}

    std::string Read(TPreset& preset) {
        for (auto&& [key, node] : FTable)
            if (std::find(std::begin(kKeys), std::end(kKeys), key.str()) == std::end(kKeys))
                return At(node,
                          "unknown key '" + std::string(key.str()) + "' in preset '" + preset.Name + "'");
        ConvertSettings& s = preset.Settings;
        std::string error;
        const auto text = [&](const char* key) { return Text(key, error); };
        const auto number = [&](const char* key, int least, int most) {
            return Number(key, least, most, error);
        };
        const auto flag = [&](const char* key, bool& value) {
            if (const auto on = Flag(key, error)) value = *on;
        };

        const std::optional<std::string> format = text("format");
        if (!error.empty()) return error;
        if (!format)
            return FWhere + ":" + std::to_string(FTable.source().begin.line) + ": preset '" + preset.Name +
                   "' has no format";
        s.SaveFormat = OutputFormatTyped(*format);
        if (!s.SaveFormat) return At(*FTable.get("format"), "unknown format '" + *format + "'");
        if (const auto quality = number("quality", 1, 100)) s.Quality = *quality;
        const auto width = number("width", 1, 100000);
        const auto height = number("height", 1, 100000);
        const auto longEdge = number("long-edge", 1, 100000);
        const auto scale = number("scale", 1, 1000);
        if (const auto dpi = number("dpi", 10, 384)) s.Dpi = *dpi;
        if (!error.empty()) return error;
        if (const auto size = text("size")) {
            const TSizeName* found = nullptr;
            for (const TSizeName& row : kSizeNames)
                if (*size == row.name) found = &row;
            if (!found)
                return At(*FTable.get("size"),
                          "size takes none, width, height, fit, long-edge or scale, not '" + *size + "'");
            s.UseWidth = found->width;
            s.SizeMode = found->mode;
            const auto needs = [&](bool given, const char* what) {
                return given ? std::string()
                             : At(*FTable.get("size"),
                                  "size \"" + std::string(found->name) + "\" needs " + what);
            };
            if (found->width) error = needs(width.has_value(), "width");
            if (found->mode == TSizeMode::Height) error = needs(height.has_value(), "height");
            if (found->mode == TSizeMode::Fit) error = needs(width && height, "width and height");
            if (found->mode == TSizeMode::LongEdge) error = needs(longEdge.has_value(), "long-edge");
            if (found->mode == TSizeMode::Scale) error = needs(scale.has_value(), "scale");
            if (!error.empty()) return error;
        }
        // A number the size does not use is kept where it has a place: the window's width box.
        if (width) (s.SizeMode == TSizeMode::Fit ? s.BoxWidth : s.Width) = *width;
        if (height) s.BoxHeight = *height;
        if (longEdge) s.LongEdge = *longEdge;
        if (scale) s.Scale = *scale;
        flag("no-enlarge", s.NoEnlarge);
        if (const auto name = text("name")) {
            // "" is the source's own name.
            if (const std::string fault = name->empty() ? std::string() : NamePatternError(*name);
                !fault.empty())
                return At(*FTable.get("name"), fault);
            s.NamePattern = *name;
        }
        if (const auto clash = text("if-exists")) {
            bool known = false;
            for (const auto& [value, name] : kClashNames)
                if (*clash == name) {
                    s.IfExists = value;
                    known = true;
                }
            if (!known)
                return At(*FTable.get("if-exists"),
                          "if-exists takes number, skip or replace, not '" + *clash + "'");
        }
        if (const auto output = text("output")) {
            if (!output->empty() && (*output)[0] != '/')
                return At(*FTable.get("output"), "output takes an absolute folder, not '" + *output + "'");
            preset.Output = *output;
        }
        flag("keep-folders", preset.KeepFolders);
        flag("strip-metadata", s.StripMetadata);
        flag("keep-date", s.KeepDate);
        flag("replace-originals", s.ReplaceOriginals);
        if (!error.empty()) return error;
        if (const std::string fault = PresetChoicesError(preset); !fault.empty())
            return FWhere + ":" + std::to_string(FTable.source().begin.line) + ": preset '" + preset.Name +
                   "': " + fault;
        return {};
    }

private:
    std::string At(const toml::node& node, const std::string& what) const {
        return FWhere + ":" + std::to_string(node.source().begin.line) + ": " + what;
    }

    std::optional<std::string> Text(const char* key, std::string& error) const {
        const toml::node* node = FTable.get(key);
        if (!node || !error.empty()) return std::nullopt;
        if (!node->is_string()) {
            error = At(*node, std::string(key) + " takes a text in quotes");
            return std::nullopt;
        }
        return node->as_string()->get();
    }

    std::optional<int> Number(const char* key, int least, int most, std::string& error) const {
        const toml::node* node = FTable.get(key);
        if (!node || !error.empty()) return std::nullopt;
        const toml::value<int64_t>* value = node->as_integer();
        if (!value || value->get() < least || value->get() > most) {
            error = At(*node, std::string(key) + " takes a whole number from " + std::to_string(least) +
                                  " to " + std::to_string(most));
            return std::nullopt;
        }
        return static_cast<int>(value->get());
    }

    std::optional<bool> Flag(const char* key, std::string& error) const {
        const toml::node* node = FTable.get(key);
        if (!node || !error.empty()) return std::nullopt;
        if (!node->is_boolean()) {
            error = At(*node, std::string(key) + " takes true or false");
            return std::nullopt;
        }
        return node->as_boolean()->get();
    }

    const toml::table& FTable;
    std::string FWhere;
};

}  // namespace

std::string PresetsPath() { return UserConfigFolder() + "/Morvane/Ornifex-presets.toml"; }

TPresetList ParsePresets(std::string_view text, const std::string& where) {
    TPresetList list;
    toml::table root;
    try {
        root = toml::parse(text, std::string_view(where));
    } catch (const toml::parse_error& error) {
        list.Error =
            where + ":" + std::to_string(error.source().begin.line) + ": " + std::string(error.description());
        return list;
    }
    for (auto&& [key, node] : root) {
        TPreset preset;
        preset.Name = std::string(key.str());
        const auto line = std::to_string(node.source().begin.line);
        if (const std::string error = PresetNameError(preset.Name); !error.empty()) {
            list.Error = where + ":" + line + ": " + error;
            break;
        }
        if (!node.is_table()) {
            list.Error = where + ":" + line + ": '" + preset.Name + "' is no preset: a preset is a table, [" +
                         TableName(preset.Name) + "]";
            break;
        }
        list.Error = TPresetReader(*node.as_table(), where).Read(preset);
        if (!list.Error.empty()) break;
        list.Presets.push_back(std::move(preset));
    }
    if (!list.Error.empty()) list.Presets.clear();
    std::sort(list.Presets.begin(), list.Presets.end(),
              [](const TPreset& a, const TPreset& b) { return a.Name < b.Name; });
    return list;
}

std::string PresetsText(const std::vector<TPreset>& presets) {
    std::string text =
        "# Ornifex presets: one table a preset, read by the window and ornifex-convert alike\n"
        "# (man ornifex-convert tells each key). Written whole when a preset is saved or deleted.\n";
    for (const TPreset& preset : presets) text += "\n" + PresetText(preset);
    return text;
}

TPresetFile::TPresetFile(std::string path) : FPath(std::move(path)) {}

bool TPresetFile::Refresh() {
    // The file is small: its bytes tell a change where a time stamp may not (two writes in one tick).
    std::string text;
    std::string error;
    std::ifstream in(FPath, std::ios::binary);
    const bool exists = in.is_open();
    if (!exists && errno != ENOENT) error = FPath + ": " + std::strerror(errno);
    if (exists) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (in.bad()) error = FPath + ": cannot be read";
        text = bytes.str();
    }
    if (FRead && exists == FExisted && text == FText && error.empty() && FReadError.empty()) return false;
    FRead = true;
    FExisted = exists;
    FText = text;
    FReadError = error;
    FList = error.empty() ? ParsePresets(text, FPath) : TPresetList{{}, error};
    return true;
}

std::vector<std::string> TPresetFile::Names() const {
    std::vector<std::string> names;
    for (const TPreset& preset : FList.Presets) names.push_back(preset.Name);
    return names;
}

const TPreset* TPresetFile::Find(const std::string& name) const {
    for (const TPreset& preset : FList.Presets)
        if (preset.Name == name) return &preset;
    return nullptr;
}

std::string TPresetFile::Save(const TPreset& preset) {
    if (std::string error = PresetNameError(preset.Name); !error.empty()) return error;
    if (std::string error = PresetChoicesError(preset); !error.empty()) return error;
    FRead = false;
    Refresh();
    if (!Error().empty()) return Error();
    std::vector<TPreset> presets = FList.Presets;
    TPreset kept = preset;
    kept.Settings.SavePath.clear();
    kept.Settings.ListPlace = kept.Settings.ListCount = 0;
    const auto same =
        std::find_if(presets.begin(), presets.end(), [&](const TPreset& p) { return p.Name == preset.Name; });
    if (same != presets.end())
        *same = kept;
    else
        presets.push_back(kept);
    std::sort(presets.begin(), presets.end(),
              [](const TPreset& a, const TPreset& b) { return a.Name < b.Name; });
    return Write(presets);
}

std::string TPresetFile::Delete(const std::string& name) {
    FRead = false;
    Refresh();
    if (!Error().empty()) return Error();
    std::vector<TPreset> presets = FList.Presets;
    const auto gone =
        std::remove_if(presets.begin(), presets.end(), [&](const TPreset& p) { return p.Name == name; });
    if (gone == presets.end()) return "no preset named '" + name + "'";
    presets.erase(gone, presets.end());
    return Write(presets);
}

// Written beside the file and renamed over it, so that a reader never sees half a file and a full
// disk leaves the old one whole.
std::string TPresetFile::Write(const std::vector<TPreset>& presets) {
    const std::string text = PresetsText(presets);
    // A value no reader takes (a width typed as 0 in the window) would leave a file that every
    // later look reports as broken: it is refused here instead.
    if (const TPresetList check = ParsePresets(text, FPath); !check.Error.empty()) {
        const std::size_t line = check.Error.find(": ", FPath.size() + 1);
        return line == std::string::npos ? check.Error : check.Error.substr(line + 2);
    }
    if (const int error = MakeFolder(FolderOf(FPath))) return FolderOf(FPath) + ": " + std::strerror(error);
    struct stat st {};
    const mode_t mode = ::stat(FPath.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0600;
    if (const int error = WriteFileWhole(FPath, text, mode)) return FPath + ": " + std::strerror(error);
    FRead = false;
    Refresh();
    return {};
}

}  // namespace ornifex
