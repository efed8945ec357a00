#pragma once
// The user's folders as the desktop names them. Any thread; computed afresh each call.
#include <string>
#include <vector>

namespace ornifex {

inline constexpr int CSIDL_DESKTOP = 0;
inline constexpr int CSIDL_FONTS = 20;
inline constexpr int CSIDL_INTERNET_CACHE = 32;

// The folder for a CSIDL number as this user's desktop sees it, without a trailing delimiter:
// CSIDL_DESKTOP the desktop folder, CSIDL_FONTS the existing font folders joined with ':',
// CSIDL_INTERNET_CACHE the user's cache folder. "" for other numbers.
std::string GetSpecialFolder(int csidl);

// The program's own folder for temporary files, with a trailing delimiter and its links resolved;
// created when missing. The cache folder's "Ornifex" when it is this user's alone (0700, no link)
// and no one else can move it (every folder on the way root's or this user's, and writable by no
// one else unless sticky); else such a private folder in $TMPDIR or /tmp; "" when neither can be had.
// Found again when those settings change or the folder is no longer private.
std::string WorkFolder();

// Where this user's programs keep their data and their settings ($XDG_DATA_HOME, else
// ~/.local/share; $XDG_CONFIG_HOME, else ~/.config), without a trailing delimiter.
std::string UserDataFolder();
std::string UserConfigFolder();

// The system's settings folders, most important first ($XDG_CONFIG_DIRS, else /etc/xdg).
std::vector<std::string> SystemConfigFolders();

}  // namespace ornifex
