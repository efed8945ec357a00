#include "cli/PresetCommand.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/PresetOptions.h"
#include "desktop/UserActions.h"
#include "presets/PresetFile.h"

extern char** environ;

namespace ornifex {

namespace {

int UsageError(const std::string& error) {
    std::fprintf(stderr, "ornifex-convert: %s\nTry 'ornifex-convert --help'.\n", error.c_str());
    return 2;
}

int FileError(const std::string& error) {
    std::fprintf(stderr, "ornifex-convert: %s\n", error.c_str());
    return 2;
}

// The entries are named in the user's language from the window program's catalogue, so the
// program the install runs writes them again itself.
void RefreshFileManagerEntries() {
    const std::string program = InstalledUserActionsProgram();
    if (program.empty()) return;
    std::string option = "--install-file-manager-actions";
    std::string word = program;
    char* argv[] = {word.data(), option.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (error == 0)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    if (error != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr,
                     "ornifex-convert: the file-manager entries were not brought up to date (%s %s%s%s)\n",
                     program.c_str(), option.c_str(), error ? ": " : "", error ? std::strerror(error) : "");
}

}  // namespace

std::optional<int> RunPresetOptions(TConvertOptions& options, const std::string& currentFolder) {
    const bool presets = options.ListPresets || !options.DeletePreset.empty() || !options.Preset.empty() ||
                         !options.SavePreset.empty();
    if (!presets) return std::nullopt;
    TPresetFile file;
    file.Refresh();
    if (!file.Error().empty()) return FileError(file.Error());
    if (options.ListPresets) {
        for (const TPreset& preset : file.Presets()) std::printf("%s\n", preset.Name.c_str());
        return 0;
    }
    if (!options.DeletePreset.empty()) {
        if (!file.Find(options.DeletePreset))
            return UsageError("unknown preset '" + options.DeletePreset + "'");
        if (const std::string error = file.Delete(options.DeletePreset); !error.empty())
            return FileError(error);
        RefreshFileManagerEntries();
        return 0;
    }
    if (!options.Preset.empty()) {
        const TPreset* preset = file.Find(options.Preset);
        if (!preset)
            return UsageError("unknown preset '" + options.Preset + "' (--list-presets lists the presets)");
        options = WithPreset(*preset, options);
    }
    if (const std::string error = CheckConvertOptions(options); !error.empty()) return UsageError(error);
    if (options.SavePreset.empty()) return std::nullopt;
    if (const std::string error = PresetNameError(options.SavePreset); !error.empty())
        return UsageError(error);
    const TPreset preset = PresetOf(options.SavePreset, options, currentFolder);
    if (const std::string error = PresetChoicesError(preset); !error.empty()) return UsageError(error);
    if (const std::string error = file.Save(preset); !error.empty()) return FileError(error);
    RefreshFileManagerEntries();
    if (options.Paths.empty() && options.FilesFrom.empty() && options.Watch.empty()) return 0;
    return std::nullopt;
}

}  // namespace ornifex
