#include "appcore/ProgramArguments.h"

#include "engine/ConversionPaths.h"
#include "engine/OutputFormats.h"
#include "engine/OutputSupport.h"

namespace ornifex {

TProgramTask ProgramTask(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[1] == kInstallFileManagerActionsOption)
        return TProgramTask::InstallFileManagerActions;
    if (args.size() == 2 && args[1] == kRemoveFileManagerActionsOption)
        return TProgramTask::RemoveFileManagerActions;
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) return TProgramTask::Help;
    if (args.size() == 2 && args[1] == "--version") return TProgramTask::Version;
    return TProgramTask::Window;
}

std::string ProgramUsage() {
    return R"(Usage: ornifex [FILE|FOLDER]...
       ornifex /auto FORMAT FILE|FOLDER...
       ornifex /auto --preset NAME FILE|FOLDER...
       ornifex --install-file-manager-actions | --remove-file-manager-actions
Opens the Ornifex window, a batch image converter, with the files named and
the images found in the folders named on its list.

  /auto FORMAT     convert them at once, each output beside its source, to
                   )" +
           OutputFormatList() +
           R"( (any case); with another FORMAT
                   they are only listed
  /auto --preset NAME
                   convert them at once with the preset's choices (see
                   ornifex-convert --list-presets); with an unknown NAME
                   they are only listed
  --install-file-manager-actions
                   add "Convert to ..." entries to Nautilus (scripts) and
                   Thunar (custom actions) for this user
  --remove-file-manager-actions
                   take those entries away again
  -h, --help       this text
  --version        the program's version

/auto counts only as the first argument, each other option only as the one
argument. To convert without a window, from a terminal or a script, use
ornifex-convert.
)";
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& currentFolder) {
    TCommandLine result;
    if (args.size() <= 3 || args[1] != "/auto") {
        // "Open with" from a file manager: the files go into the list as a drop would.
        for (std::size_t i = 1; i < args.size(); ++i)
            if (!args[i].empty()) result.Paths.push_back(AbsolutePath(args[i], currentFolder));
        return result;
    }
    std::size_t first = 3;
    if (args[2] == "--preset" && args.size() > 4 && !args[3].empty()) {
        result.Preset = args[3];
        result.AutoMode = true;
        first = 4;
    } else {
        // A format used as given would name the outputs ("a.") or pick a writer ("HTML") at will.
        result.Format = FindOutputFormat(args[2]);
        // One this machine cannot write lists the files as an unknown one does.
        if (result.Format && !CanWrite(*result.Format)) result.Format = nullptr;
        result.AutoMode = result.Format != nullptr;
    }
    // An empty argument would become the current folder, converted whole.
    for (std::size_t i = args.size() - 1; i >= first; --i)
        if (!args[i].empty()) result.Paths.push_back(AbsolutePath(args[i], currentFolder));
    return result;
}

}  // namespace ornifex
