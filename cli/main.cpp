// ornifex-convert: the batch engine from a terminal, a script or a server. Links no toolkit.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/ConvertCommand.h"
#include "cli/ConvertOptions.h"
#include "engine/RunFolder.h"
#include "engine/Termination.h"
#include "engine/ToolControl.h"

#ifndef ORNIFEX_VERSION_TEXT
#define ORNIFEX_VERSION_TEXT "0.0.0"
#endif

int main(int argc, char** argv) {
    using namespace ornifex;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const TParsedOptions parsed = ParseConvertOptions(args);
    if (!parsed.Ok) {
        std::fprintf(stderr, "ornifex-convert: %s\nTry 'ornifex-convert --help'.\n", parsed.Error.c_str());
        return 2;
    }
    if (parsed.Options.Help) {
        std::fputs(ConvertUsage().c_str(), stdout);
        return 0;
    }
    if (parsed.Options.Version) {
        std::printf("ornifex-convert %s\n", ORNIFEX_VERSION_TEXT);
        return 0;
    }

    // As the window does: the tools end with the program however it ends, and stale runs go.
    StartToolWatch();
    TCommandStreams streams;
    streams.terminationFd = InstallTerminationHandlers();
    streams.progress = !parsed.Options.Json && ::isatty(STDERR_FILENO);
    RemoveStaleRunFolders();

    std::error_code ec;
    const std::string current = std::filesystem::current_path(ec).string();
    const std::vector<TSource> sources = CollectSources(parsed.Options, current);
    const int status = RunConvertCommand(parsed.Options, sources, streams);
    RemoveRunFolders();
    return status;
}
