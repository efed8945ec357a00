#pragma once
// The user's stored choices: one key each, and one table of how each is stored. No toolkit here:
// the window's state reads the table as the settings store does. Any thread.
#include <cstddef>
#include <optional>

#include "batch/Jobs.h"

namespace ornifex {

// The window's settings key, for TConfig.
inline constexpr const char* kSettingsPath = "Morvane\\Ornifex";
// The maker's key above it, which holds the installation's identity.
inline constexpr const char* kMakerPath = "Morvane";

enum class TSetting {
    Format,
    SavePath,
    ResizeWidth,
    Width,
    Quality,
    Jobs,
    StripMetadata,
    LastFolder,
    Geometry,
    ListColumns,
    Save,
    InstallId,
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

// Integers and Booleans are stored as numbers (Booleans as 0 and 1), strings as strings.
enum class TSettingType { Integer, Boolean, String };

enum class TSettingPlace {
    Program,  // kSettingsPath
    Maker,    // kMakerPath
};

struct TSettingRange {
    int Least;
    int Most;
};

struct TSettingSpec {
    TSetting Key;
    // As stored: renaming one loses what users have stored under it.
    const char* Name;
    TSettingType Type;
    TSettingPlace Place = TSettingPlace::Program;
    int NumberDefault = 0;         // Integer; Boolean as 0 or 1
    const char* TextDefault = "";  // String; nullptr: the reader computes it (it depends on the machine)
    std::optional<TSettingRange> Range =
        std::nullopt;  // Integer; a stored value outside reads as the nearer end
};

// The most pixels a side may be sized to, as ornifex-convert takes it.
inline constexpr int kMostPixels = 100000;

// The stored values of "save": only kSaveChosenFolder puts the outputs in the chosen folder.
inline constexpr int kSaveBesideSource = 1;
inline constexpr int kSaveChosenFolder = 2;

// In TSetting order.
inline constexpr TSettingSpec kSettingTable[] = {
    {.Key = TSetting::Format, .Name = "format", .Type = TSettingType::String, .TextDefault = "JPG"},
    // Default: DefaultSavePath(desktop).
    {.Key = TSetting::SavePath, .Name = "savepath", .Type = TSettingType::String, .TextDefault = nullptr},
    {.Key = TSetting::ResizeWidth, .Name = "resize_w", .Type = TSettingType::Boolean, .NumberDefault = 0},
    {.Key = TSetting::Width, .Name = "width", .Type = TSettingType::Integer, .NumberDefault = 540},
    {.Key = TSetting::Quality,
     .Name = "quality",
     .Type = TSettingType::Integer,
     .NumberDefault = 75,
     .Range = TSettingRange{40, 100}},
    // Conversions at once, 0 = automatic.
    {.Key = TSetting::Jobs,
     .Name = "jobs",
     .Type = TSettingType::Integer,
     .NumberDefault = 0,
     .Range = TSettingRange{0, kMostJobs}},
    // Outputs keep only the colour profile.
    {.Key = TSetting::StripMetadata,
     .Name = "strip_metadata",
     .Type = TSettingType::Boolean,
     .NumberDefault = 0},
    // Where the add dialogs open.
    {.Key = TSetting::LastFolder, .Name = "lastfolder", .Type = TSettingType::String},
    // The window's size and place, as Qt saves it, in Base64.
    {.Key = TSetting::Geometry, .Name = "geometry", .Type = TSettingType::String},
    // The list's columns chosen to show and their widths (TFileListView::ColumnsState).
    {.Key = TSetting::ListColumns, .Name = "list_columns", .Type = TSettingType::String},
    {.Key = TSetting::Save, .Name = "save", .Type = TSettingType::Integer, .NumberDefault = -1},
    // Made and stored on first use, then sent with every service request.
    {.Key = TSetting::InstallId, .Name = "VUID", .Type = TSettingType::String, .Place = TSettingPlace::Maker},
    // How "resize_w" sizes: kSizeModeNames; a name not among them reads as the width.
    {.Key = TSetting::SizeMode, .Name = "size_mode", .Type = TSettingType::String, .TextDefault = "width"},
    // The height, also the box's with "width" (the fit mode's box is width by height).
    {.Key = TSetting::Height,
     .Name = "height",
     .Type = TSettingType::Integer,
     .NumberDefault = 540,
     .Range = TSettingRange{1, kMostPixels}},
    {.Key = TSetting::LongEdge,
     .Name = "long_edge",
     .Type = TSettingType::Integer,
     .NumberDefault = 1200,
     .Range = TSettingRange{1, kMostPixels}},
    // Percent.
    {.Key = TSetting::Scale,
     .Name = "scale",
     .Type = TSettingType::Integer,
     .NumberDefault = 50,
     .Range = TSettingRange{1, 1000}},
    {.Key = TSetting::NoEnlarge, .Name = "no_enlarge", .Type = TSettingType::Boolean, .NumberDefault = 0},
    // Documents' pages, in dots per inch; 96 is the size they always had.
    {.Key = TSetting::Dpi,
     .Name = "dpi",
     .Type = TSettingType::Integer,
     .NumberDefault = 96,
     .Range = TSettingRange{10, 384}},
    // "" names each output after its source.
    {.Key = TSetting::NamePattern, .Name = "name_pattern", .Type = TSettingType::String, .TextDefault = ""},
    // kNameClashNames; a name not among them reads as "number".
    {.Key = TSetting::IfExists, .Name = "if_exists", .Type = TSettingType::String, .TextDefault = "number"},
    {.Key = TSetting::ReplaceOriginals,
     .Name = "replace_originals",
     .Type = TSettingType::Boolean,
     .NumberDefault = 0},
    {.Key = TSetting::KeepDate, .Name = "keep_date", .Type = TSettingType::Boolean, .NumberDefault = 0},
    // With the chosen folder: a dropped folder's sub-folders are made again under it.
    {.Key = TSetting::KeepFolders, .Name = "keep_folders", .Type = TSettingType::Boolean, .NumberDefault = 0},
};

constexpr const TSettingSpec& SettingSpec(TSetting key) {
    return kSettingTable[static_cast<std::size_t>(key)];
}

constexpr bool TableInKeyOrder() {
    for (std::size_t i = 0; i < std::size(kSettingTable); ++i)
        if (static_cast<std::size_t>(kSettingTable[i].Key) != i) return false;
    return true;
}
static_assert(TableInKeyOrder(), "kSettingTable lists every setting once, in TSetting order");

}  // namespace ornifex
