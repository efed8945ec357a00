#pragma once
// The program's own arguments: the program, "/auto", an output format or "--preset" and a preset's
// name, then files or folders; or one option that edits the file-manager entries.
// No toolkit here.
#include <string>
#include <vector>

#include "engine/OutputFormats.h"

namespace ornifex {

struct TCommandLine {
    bool AutoMode = false;
    const TOutputFormat* Format = nullptr;  // the row the typed name gives in any case; set in AutoMode
                                            // unless a preset is
    std::string Preset;                     // the preset's name the automatic form gives, or ""
    std::vector<std::string> Paths;         // in the order they are offered: the last argument first
};

// What the program is asked to do before any window: the file-manager entries for this user, or its
// usage or version on the terminal, each only when its option is the one argument.
enum class TProgramTask { Window, InstallFileManagerActions, RemoveFileManagerActions, Help, Version };
inline constexpr const char* kInstallFileManagerActionsOption = "--install-file-manager-actions";
inline constexpr const char* kRemoveFileManagerActionsOption = "--remove-file-manager-actions";
TProgramTask ProgramTask(const std::vector<std::string>& args);

// What --help prints.
std::string ProgramUsage();

// args[0] is the program. Without the automatic form every argument is a path to list, in the order
// given; the automatic form with a format that is not an output format gives its paths only, to be
// listed and not converted. "/auto --preset NAME" converts with the preset (AutoMode, no Format).
// An empty argument names no path: it is left out.
// Relative paths are made absolute against currentFolder: the tools run in their own folder,
// where a relative name would name another file.
TCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& currentFolder);

}  // namespace ornifex
