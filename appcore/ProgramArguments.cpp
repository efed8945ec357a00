#include "appcore/ProgramArguments.h"

#include "engine/ConversionPaths.h"
#include "engine/OutputFormats.h"

namespace ornifex {

TProgramTask ProgramTask(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[1] == kInstallFileManagerActionsOption)
        return TProgramTask::InstallFileManagerActions;
    if (args.size() == 2 && args[1] == kRemoveFileManagerActionsOption)
        return TProgramTask::RemoveFileManagerActions;
    return TProgramTask::Window;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& currentFolder) {
    TCommandLine result;
    if (args.size() <= 3 || args[1] != "/auto") {
        // "Open with" from a file manager: the files go into the list as a drop would.
        for (std::size_t i = 1; i < args.size(); ++i)
            if (!args[i].empty()) result.Paths.push_back(AbsolutePath(args[i], currentFolder));
        return result;
    }
    // A format used as given would name the outputs ("a.") or pick a writer ("HTML") at will.
    result.Format = FindOutputFormat(args[2]);
    result.AutoMode = result.Format != nullptr;
    for (std::size_t i = args.size() - 1; i >= 3; --i)
        result.Paths.push_back(AbsolutePath(args[i], currentFolder));
    return result;
}

}  // namespace ornifex
