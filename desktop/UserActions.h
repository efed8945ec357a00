#pragma once
// The entries that Nautilus and Thunar read only from the user's own home: Nautilus scripts and
// Thunar's custom actions (uca.xml). The text functions are pure; Install and Remove touch this
// user's files and nothing that is not ours in them. No toolkit. The catalogue must be loaded.
#include <string>
#include <vector>

#include "desktop/FileManagerActions.h"

namespace ornifex {

// The line that marks a Nautilus script as ours, whatever name the user's language gave it.
inline constexpr const char* kScriptMark = "# Added by ornifex --install-file-manager-actions";

// One script per format, named in the current language, then one per preset under its own name,
// running program on the paths Nautilus passes as arguments. Each file's name is a submenu folder,
// "/", then the entry's name. A preset whose name an entry has already is left out.
std::vector<TActionFile> NautilusScripts(const std::string& program,
                                         const std::vector<std::string>& presets = {});

// Our <action> elements for uca.xml, each ended by a line break, running program on %F: the
// formats', then the presets'.
std::string ThunarActionElements(const std::string& program, const std::vector<std::string>& presets = {});

// Takes our <action> elements (those whose unique-id is one of ours) out of an uca.xml text,
// every other byte kept. false, text unchanged, when it holds no <actions> element.
bool RemoveThunarActions(std::string& text);

// Our actions, put in once: earlier ones of ours out, the new ones last in <actions>. false,
// text unchanged, when it holds no <actions> element.
bool AddThunarActions(std::string& text, const std::string& program,
                      const std::vector<std::string>& presets = {});

// uca.xml as Thunar starts it when the user has none: the system's own, else an empty list.
std::string StartingThunarActions();

// What Install and Remove did, line by line for the user; ok false when something could not be
// written, the rest still done.
struct TUserActionsReport {
    bool ok = true;
    std::vector<std::string> lines;
};

// The user's Nautilus scripts folder and Thunar's uca.xml.
std::string NautilusScriptsFolder();
std::string ThunarActionsPath();

// Adds the Nautilus scripts and Thunar actions for program, with an entry for each of presets;
// running it again gives the same files, and our entries of an earlier run go.
TUserActionsReport InstallUserFileManagerActions(const std::string& program,
                                                 const std::vector<std::string>& presets = {});

// The program this user's entries run, read from our Nautilus scripts, else from our Thunar
// actions; "" when neither is installed.
std::string InstalledUserActionsProgram();

// Writes the entries of an existing install again for presets, running the program it ran; does
// nothing (ok, no lines) when there is none.
TUserActionsReport RefreshUserFileManagerActions(const std::vector<std::string>& presets);

// Takes them away again.
TUserActionsReport RemoveUserFileManagerActions();

}  // namespace ornifex
