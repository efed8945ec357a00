#pragma once
// The "Convert to …" entries that file managers show for selected images: one text per kind of
// action file, all made from the output formats and the catalogue. No toolkit, no files touched.
// The catalogue must be loaded (both parts) before any of these is called.
#include <string>
#include <vector>

namespace ornifex {

// One file an action set is made of: its name inside its folder and its whole text.
struct TActionFile {
    std::string name;
    std::string text;
};

// The languages the entries are written in besides English, as desktop entries tag them
// ("zh_CN"), each with the catalogue's own code ("zh").
struct TActionLanguage {
    const char* tag;
    const char* catalogue;
};
const std::vector<TActionLanguage>& ActionLanguages();

// What the selection must be for the entries to show: images of every kind, PDF and Illustrator.
inline constexpr const char* kActionMimeTypes = "image/*;application/pdf;application/illustrator;";

// The entry's texts in one language ("" = the current one): "Convert to PNG", the submenu
// "Convert with Ornifex", and the tooltip.
std::string ConvertToName(const std::string& format, const std::string& language = {});
std::string SubmenuName(const std::string& language = {});
std::string ConvertToTooltip(const std::string& format, const std::string& language = {});

// The command every system-wide entry runs, with the field code the file manager fills in with the
// selected paths, each as an argument of its own: "ornifex /auto PNG %F".
std::string AutoCommand(const std::string& format);

// The program's desktop entry: main, its [Desktop Entry] group without Actions, then the
// "Convert to …" actions that launchers and docks offer.
TActionFile ProgramDesktopEntry(const std::string& main);

// KDE Dolphin's service menu (share/kio/servicemenus/): a submenu with one entry per format.
TActionFile DolphinServiceMenu();

// File-manager actions as pcmanfm, pcmanfm-qt and Caja read them (share/file-manager/actions/): one
// per format. No submenu: Caja puts into one only the actions it happens to read after it.
std::vector<TActionFile> FileManagerActionFiles();

// Nemo's actions (share/nemo/actions/): one per format; Nemo has no system-wide submenus.
std::vector<TActionFile> NemoActionFiles();

// program as one word of a POSIX shell command: in single quotes, a quote inside written '\''.
std::string ShellWord(const std::string& program);

}  // namespace ornifex
