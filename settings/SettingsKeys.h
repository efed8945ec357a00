#pragma once
// The user's stored choices: their names and defaults. Any thread.
#include <QString>

namespace ornifex {

// The window's settings key, for TConfig.
inline constexpr const char* kSettingsPath = "Morvane\\Ornifex";

inline constexpr const char* kFormatName = "format";  // string
inline constexpr const char* kFormatDefault = "JPG";

inline constexpr const char* kSavePathName = "savepath";  // string; default: DefaultSavePath(desktop)

inline constexpr const char* kResizeWidthName = "resize_w";  // Boolean
inline constexpr bool kResizeWidthDefault = false;

inline constexpr const char* kWidthName = "width";  // integer, no range
inline constexpr int kWidthDefault = 540;

inline constexpr const char* kQualityName = "quality";  // integer; the box keeps it in 40..100
inline constexpr int kQualityDefault = 75;

inline constexpr const char* kJobsName = "jobs";  // integer; conversions at once, 0 = automatic
inline constexpr int kJobsDefault = 0;

inline constexpr const char* kStripMetadataName = "strip_metadata";  // Boolean; outputs keep only the profile
inline constexpr bool kStripMetadataDefault = false;

inline constexpr const char* kLastFolderName = "lastfolder";  // string; where the add dialogs open
inline constexpr const char* kGeometryName = "geometry";      // string; the window's size and place

inline constexpr const char* kSaveName = "save";  // integer; only kSaveChosenFolder picks the folder
inline constexpr int kSaveDefault = -1;
inline constexpr int kSaveBesideSource = 1;
inline constexpr int kSaveChosenFolder = 2;

// The folder a picker opens at for path: path itself when it is an existing absolute folder, else its
// nearest existing parent, else the home folder.
QString ExistingFolderFor(const QString& path);

// The "savepath" default: the desktop folder (as the shell reports it) without its trailing
// delimiter, then the delimiter and "Ornifex". The folder is not created here.
QString DefaultSavePath(const QString& desktopFolder);

}  // namespace ornifex
