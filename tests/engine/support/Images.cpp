#include "tests/engine/support/Images.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "engine/MagickParams.h"
#include "engine/OutputFormats.h"
#include "engine/RunFolder.h"
#include "engine/Text.h"

namespace fs = std::filesystem;

namespace ornifex::test {

int InChildWithoutRoot(const std::function<bool()>& check) {
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ConversionSandbox::ConversionSandbox() : cacheEnv_("XDG_CACHE_HOME", cache_.str()) {
    for (const std::string& tool :
         {MagickTool(), GhostscriptTool(), VendorTool("cjpeg"), std::string(kIdentify)})
        if (access(tool.c_str(), X_OK) != 0)
            ADD_FAILURE() << tool << " is missing: run the README's set-up command to install the tools";
}

std::string ConversionSandbox::WorkFolderPath() const { return cache_.file("Ornifex"); }

void ConversionSandbox::TearDown() {
    // The run folder holds its lock and, while anything is unfinished, its journal; nothing else.
    const std::string run = RunFolder();
    std::vector<std::string> left = FolderEntries(run);
    left.erase(std::remove_if(left.begin(), left.end(),
                              [&](const std::string& name) {
                                  return name == "lock" ||
                                         (name == "journal" && std::filesystem::file_size(run + name) == 0);
                              }),
               left.end());
    EXPECT_EQ(left, std::vector<std::string>{}) << "files left in the run folder";
    RemoveRunFolders();
    EXPECT_EQ(FolderEntries(WorkFolderPath()), std::vector<std::string>{}) << "files left in the work folder";
}

ConvertSettings Settings(const std::string& saveFormat) {
    ConvertSettings s;
    s.SaveFormat = FindOutputFormat(saveFormat);
    return s;
}

std::vector<std::string> OutputFormatNames() {
    std::vector<std::string> names;
    for (const TOutputFormat& format : kOutputFormats) names.emplace_back(format.Name);
    return names;
}

std::string IdentifiedAs(const std::string& saveFormat) { return saveFormat == "JPG" ? "JPEG" : saveFormat; }

std::string Extension(const std::string& saveFormat) { return LowerAscii(saveFormat); }

}  // namespace ornifex::test
