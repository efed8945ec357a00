#include "cli/PresetOptions.h"

#include <algorithm>

#include "engine/ConversionPaths.h"

namespace ornifex {

namespace {

bool Given(const TConvertOptions& options, const char* name) {
    return std::find(options.Given.begin(), options.Given.end(), name) != options.Given.end();
}

}  // namespace

TConvertOptions WithPreset(const TPreset& preset, const TConvertOptions& options) {
    TConvertOptions merged = options;
    const ConvertSettings& s = preset.Settings;
    if (!Given(options, "format")) merged.Format = s.SaveFormat;
    if (!Given(options, "quality")) merged.Quality = s.Quality;
    const bool sizeGiven = Given(options, "width") || Given(options, "height") || Given(options, "fit") ||
                           Given(options, "long-edge") || Given(options, "scale");
    if (!sizeGiven) {
        merged.Width = s.UseWidth ? s.Width : 0;
        const TSizeMode mode = s.UseWidth ? TSizeMode::None : s.SizeMode;
        merged.Height = mode == TSizeMode::Height ? s.BoxHeight : 0;
        merged.FitWidth = mode == TSizeMode::Fit ? s.BoxWidth : 0;
        merged.FitHeight = mode == TSizeMode::Fit ? s.BoxHeight : 0;
        merged.LongEdge = mode == TSizeMode::LongEdge ? s.LongEdge : 0;
        merged.Scale = mode == TSizeMode::Scale ? s.Scale : 0;
    }
    if (!Given(options, "no-enlarge")) merged.NoEnlarge = s.NoEnlarge;
    if (!Given(options, "dpi")) merged.Dpi = s.Dpi;
    if (!Given(options, "name")) merged.Name = s.NamePattern;
    if (!Given(options, "if-exists")) merged.IfExists = s.IfExists;
    if (!Given(options, "strip-metadata")) merged.StripMetadata = s.StripMetadata;
    if (!Given(options, "keep-date")) merged.KeepDate = s.KeepDate;
    const bool outputGiven = Given(options, "output"), replaceGiven = Given(options, "replace-originals");
    if (!outputGiven && !replaceGiven) merged.Output = preset.Output;
    if (!Given(options, "keep-folders") && !replaceGiven) merged.KeepFolders = preset.KeepFolders;
    if (!replaceGiven && !outputGiven) merged.ReplaceOriginals = s.ReplaceOriginals;
    return merged;
}

TPreset PresetOf(const std::string& name, const TConvertOptions& options, const std::string& currentFolder) {
    TPreset preset;
    preset.Name = name;
    preset.Settings = SettingsOf(options);
    preset.Output = options.Output.empty() ? std::string() : AbsolutePath(options.Output, currentFolder);
    preset.KeepFolders = options.KeepFolders;
    return preset;
}

}  // namespace ornifex
