#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "appcore/ProgramArguments.h"
#include "appearance/MorvaneButtonStyles.h"
#include "desktop/UserActions.h"
#include "engine/OutputSupport.h"
#include "engine/ProcessRunner.h"
#include "engine/RunFolder.h"
#include "engine/Termination.h"
#include "engine/ToolControl.h"
#include "i18n/Translate.h"
#include "presets/PresetFile.h"

#ifndef ORNIFEX_VERSION_TEXT
#define ORNIFEX_VERSION_TEXT "0.0.0"
#endif

namespace {

// The entries are named in the user's language, so the catalogue is loaded first; no window opens.
// A presets file with a fault is said, and the entries of the formats are still written.
int EditFileManagerActions(ornifex::TProgramTask task) {
    ornifex::LoadTranslateResource();
    const std::string program = ornifex::ProgramPath();
    ornifex::TPresetFile presets;
    if (task == ornifex::TProgramTask::InstallFileManagerActions) {
        presets.Refresh();
        if (!presets.Error().empty()) std::fprintf(stderr, "ornifex: %s\n", presets.Error().c_str());
    }
    const ornifex::TUserActionsReport report =
        task == ornifex::TProgramTask::InstallFileManagerActions
            ? ornifex::InstallUserFileManagerActions(program, presets.Names())
            : ornifex::RemoveUserFileManagerActions();
    for (const std::string& line : report.lines) std::printf("%s\n", line.c_str());
    return report.ok ? 0 : 1;
}

// Whatever way the program ends, its tools end with it and its run folder goes.
void EndTools() {
    ornifex::KillEveryTool();
    ornifex::RemoveRunFolders();
}

}  // namespace

int main(int argc, char** argv) {
    // Read as the system gave them, before the toolkit could take its own options out of them, and
    // the toolkit gets none: a file named "-reverse" or "-platform x.png" is a file.
    const std::vector<std::string> arguments(argv, argv + argc);
    // Answered on the terminal before the toolkit starts: it needs no display then.
    switch (const ornifex::TProgramTask task = ornifex::ProgramTask(arguments)) {
        case ornifex::TProgramTask::Help:
            std::fputs(ornifex::ProgramUsage().c_str(), stdout);
            return 0;
        case ornifex::TProgramTask::Version:
            std::printf("ornifex %s\n", ORNIFEX_VERSION_TEXT);
            return 0;
        case ornifex::TProgramTask::InstallFileManagerActions:
        case ornifex::TProgramTask::RemoveFileManagerActions:
            return EditFileManagerActions(task);
        case ornifex::TProgramTask::Window:
            break;
    }
    // First, while this is the only thread: a program killed outright still leaves no tool running.
    ornifex::StartToolWatch();
    // Before any tool can run: a signal that ends the program ends its tools too.
    const int termination = ornifex::InstallTerminationHandlers();
    std::atexit(EndTools);
    // Run folders of programs that were killed outright.
    ornifex::RemoveStaleRunFolders();
    // Which formats this machine can write, known before the window shows them.
    ornifex::ProbeOutputSupport();
    // The catalogue and the button family come first: the window is translated and styled as it is built.
    ornifex::LoadTranslateResource();
    ornifex::RegisterMorvaneButtonStyles();
    int status = 0;
    {
        int toolkitArgc = 1;
        char* toolkitArgv[] = {argv[0], nullptr};
        QApplication app(toolkitArgc, toolkitArgv);
        ornifex::TMainWindow window(arguments);
        std::unique_ptr<QSocketNotifier> ending;
        if (termination >= 0) {
            ending = std::make_unique<QSocketNotifier>(termination, QSocketNotifier::Read);
            QObject::connect(ending.get(), &QSocketNotifier::activated, &window, [&] {
                ornifex::DrainTermination(termination);
                window.endProgram();
            });
        }
        window.show();
        status = QApplication::exec();
    }
    ornifex::UnregisterMorvaneButtonStyles();
    ornifex::RemoveRunFolders();
    return status;
}
