#pragma once
// The command line of ornifex-convert. No toolkit here; pure functions.
#include <string>
#include <vector>

#include "engine/OutputFormats.h"
#include "engine/RasterConversion.h"

namespace ornifex {

struct TConvertOptions {
    const TOutputFormat* Format = nullptr;  // the row -f named; nullptr until one is given
    std::string Output;                     // "" = beside each source
    bool KeepFolders = false;
    int Width = 0;  // 0 = no scaling
    int Height = 0;
    int FitWidth = 0, FitHeight = 0;  // --fit WxH
    int LongEdge = 0;
    int Scale = 0;  // percent
    bool NoEnlarge = false;
    int Dpi = 96;
    bool KeepDate = false;
    std::string Name;  // the name pattern; "" = the source's name
    TNameClash IfExists = TNameClash::Number;
    bool ReplaceOriginals = false;
    bool Quiet = false;
    bool Verbose = false;
    bool DryRun = false;
    std::string Watch;           // "" = no watch; else the folder to watch instead of paths
    std::string FilesFrom;       // "" = none; "-" = standard input
    bool NullSeparated = false;  // -0: the list's paths end with NUL, not a new line
    int Quality = 75;
    int Jobs = 0;  // 0 = automatic
    bool Json = false;
    bool StripMetadata = false;
    bool Help = false;
    bool Version = false;
    std::string Preset;        // --preset: the stored choices under the options given
    std::string SavePreset;    // --save-preset: the name the choices are stored under
    std::string DeletePreset;  // --delete-preset
    bool ListPresets = false;
    std::vector<std::string> Given;  // the long names of the options given, each once
    std::vector<std::string> Paths;
};

struct TParsedOptions {
    bool Ok = false;
    std::string Error;  // one line, for a usage error
    TConvertOptions Options;
};

// args without the program name. --help and --version need nothing else. With --preset or
// --save-preset the options are only read: CheckConvertOptions follows once the preset is applied.
TParsedOptions ParseConvertOptions(const std::vector<std::string>& args);

// Why options cannot convert (or, with --save-preset and no paths, be stored), or "".
std::string CheckConvertOptions(const TConvertOptions& options);

// The paths of a --files-from list: one a line, or each ended by NUL; empty ones are passed over
// (a last line without its end counts).
std::vector<std::string> ListedPaths(const std::string& text, bool nullSeparated);

// The conversion settings the options ask for (format, folder, quality, size).
ConvertSettings SettingsOf(const TConvertOptions& options);

// The --help text.
std::string ConvertUsage();

}  // namespace ornifex
