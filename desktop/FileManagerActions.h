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

// What the selection must be for the entries to show: images of every kind, PDF, Illustrator and
// PostScript.
inline constexpr const char* kActionMimeTypes =
    "image/*;application/pdf;application/illustrator;application/postscript;";

// The entry's texts in one language ("" = the current one): "Convert to PNG", the submenu
// "Convert with Ornifex", and the tooltip.
std::string ConvertToName(const std::string& format, const std::string& language = {});
std::string SubmenuName(const std::string& language = {});
std::string ConvertToTooltip(const std::string& format, const std::string& language = {});

// The system-wide entries run program by its absolute path: a prefix whose bin/ is not on the
// file manager's PATH must still work.

// program as the first word of an Exec line: as it is when nothing in it means anything there,
// else in double quotes with the escapes such a line needs.
std::string ExecWord(const std::string& program);

// The command every system-wide entry runs, with the field code the file manager fills in with the
// selected paths, each as an argument of its own: "/usr/lib/ornifex/ornifex /auto PNG %F".
std::string AutoCommand(const std::string& program, const std::string& format);

// Where the program's desktop entry names the program to run.
inline constexpr const char* kProgramField = "@PROGRAM@";

// The program's desktop entry: main, its [Desktop Entry] group without Actions, with kProgramField
// standing for program, then the "Convert to …" actions that launchers and docks offer.
TActionFile ProgramDesktopEntry(const std::string& main, const std::string& program);

// KDE Dolphin's service menu (share/kio/servicemenus/): a submenu with one entry per format.
TActionFile DolphinServiceMenu(const std::string& program);

// File-manager actions as pcmanfm, pcmanfm-qt and Caja read them (share/file-manager/actions/): one
// per format. No submenu: Caja puts into one only the actions it happens to read after it.
std::vector<TActionFile> FileManagerActionFiles(const std::string& program);

// Nemo's actions (share/nemo/actions/): one per format; Nemo has no system-wide submenus.
std::vector<TActionFile> NemoActionFiles(const std::string& program);

// program as one word of a POSIX shell command: in single quotes, a quote inside written '\''.
std::string ShellWord(const std::string& program);

}  // namespace ornifex
