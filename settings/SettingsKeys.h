#pragma once
// The stored choices' table (appcore/SettingsTable.h) and the toolkit's helpers around it. Any thread.
#include <QString>

#include "appcore/SettingsTable.h"

namespace ornifex {

inline QString SettingName(TSetting key) { return QString::fromLatin1(SettingSpec(key).Name); }

// The folder a picker opens at for path: path itself when it is an existing absolute folder, else its
// nearest existing parent, else the home folder.
QString ExistingFolderFor(const QString& path);

// The "savepath" default: the desktop folder (as the shell reports it) without its trailing
// delimiter, then the delimiter and "Ornifex". The folder is not created here.
QString DefaultSavePath(const QString& desktopFolder);

}  // namespace ornifex
