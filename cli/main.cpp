// ornifex-convert: the batch engine from a terminal, a script or a server. Links no toolkit.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/ConvertCommand.h"
#include "cli/ConvertOptions.h"
#include "cli/PresetCommand.h"
#include "cli/WatchCommand.h"
#include "engine/MagickResources.h"
#include "engine/ProcessRunner.h"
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

    TConvertOptions options = parsed.Options;
    std::error_code ec;
    const std::string current = std::filesystem::current_path(ec).string();
    if (const std::optional<int> status = RunPresetOptions(options, current)) return *status;
    if (!options.FilesFrom.empty()) {
        std::string text;
        std::FILE* list = options.FilesFrom == "-" ? stdin : std::fopen(options.FilesFrom.c_str(), "rb");
        if (!list) {
            std::fprintf(stderr, "ornifex-convert: cannot read %s: %s\n", options.FilesFrom.c_str(),
                         std::strerror(errno));
            return 2;
        }
        char buffer[1 << 16];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, list)) > 0;) text.append(buffer, n);
        const bool unread = std::ferror(list) != 0;
        if (list != stdin) std::fclose(list);
        if (unread) {
            std::fprintf(stderr, "ornifex-convert: cannot read %s\n", options.FilesFrom.c_str());
            return 2;
        }
        for (std::string& path : ListedPaths(text, options.NullSeparated))
            options.Paths.push_back(std::move(path));
        if (options.Paths.empty()) {
            std::fprintf(stderr, "ornifex-convert: no files or folders to convert\n");
            return 2;
        }
    }

    // As the window does: the tools end with the program however it ends, and stale runs go.
    StartToolWatch();
    TCommandStreams streams;
    streams.terminationFd = InstallTerminationHandlers();
    // Tool lines would break into the progress line.
    streams.progress = options.Watch.empty() && !options.Json && !options.Quiet && !options.Verbose &&
                       !options.DryRun && ::isatty(STDERR_FILENO);
    std::mutex toolLines;
    if (options.Verbose)
        SetToolLineObserver([&toolLines](const std::string& line) {
            const std::lock_guard lock(toolLines);
            std::fprintf(stderr, "%s\n", line.c_str());
        });
    // ImageMagick's limits are asked for once, and every conversion waits for them: asked while the
    // sources are walked, the first conversions need not wait.
    std::future<void> asking;
    if (options.Watch.empty() && !options.DryRun)
        asking = std::async(std::launch::async, [] { MagickResources(); });
    RemoveStaleRunFolders();

    const int status = !options.Watch.empty()
                           ? RunWatchCommand(options, current, streams)
                           : RunConvertCommand(options, CollectSources(options, current), streams);
    RemoveRunFolders();
    return status;
}
