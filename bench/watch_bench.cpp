// Times a watch's start on a big folder whose images all have their outputs already: the
// watches set up and the folder walked (in-process), and ornifex-convert --watch until it says it
// watches (nothing to convert), with its peak memory. Two layouts: one flat folder, and the same
// files spread over sub-folders.
// Usage: watch_bench [files=100000] [sub-folders=1000]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "cli/FolderWatch.h"
#include "engine/ProcessRunner.h"

namespace fs = std::filesystem;
using namespace ornifex;
using namespace ornifex::bench;

extern char** environ;

namespace {

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TStart {
    double seconds = -1;
    long peakKib = 0;
    std::string line;
};

// ornifex-convert --watch in -o out until its "watching" line, then ended as a service manager
// would end it.
TStart TimeWatchStart(const std::string& root) {
    TStart start;
    const std::string exe = ToolPath("ornifex-convert");
    std::vector<std::string> argv{exe, "--watch", root + "/in", "-f", "webp", "-o", root + "/out"};
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return start;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    std::string err;
    start.seconds = Seconds([&] {
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argp.data(), environ) != 0) return;
        ::close(pipeFds[1]);
        char buffer[4096];
        while (err.find('\n') == std::string::npos) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            err.append(buffer, static_cast<std::size_t>(n));
        }
    });
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    start.line = err.substr(0, err.find('\n'));
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        start.peakKib = usage.ru_maxrss;
    }
    return start;
}

void Layout(const std::string& root, const std::string& sample, int files, int folders) {
    fs::remove_all(root + "/in");
    fs::remove_all(root + "/out");
    fs::create_directories(root + "/out");
    for (int folder = 0; folder < folders; ++folder)
        fs::create_directories(root + "/in/" + std::to_string(folder));
    for (int i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "img-%06d", i);
        Write(root + "/in/" + std::to_string(i % folders) + "/" + name + ".png", sample);
        Write(root + "/out/" + name + ".webp", "");  // stands: converted already
    }
    std::printf("%d images in %d folder%s, every output standing in a folder outside:\n", files, folders,
                folders == 1 ? "" : "s");

    TFolderWatch watch;
    std::size_t found = 0;
    bool opened = false;
    const double setup = Seconds([&] {
        opened = watch.Open().empty();
        if (opened)
            watch.AddTree(
                root + "/in", [](const std::string&) { return false; }, [&](const std::string&) { ++found; });
    });
    std::printf("  watches set up and folders walked:   %7.3f s  (%zu watches, %zu files)\n", setup,
                watch.Folders(), found);
    for (int round = 0; round < 2; ++round) {
        const TStart start = TimeWatchStart(root);
        std::printf("  ornifex-convert --watch until ready: %7.3f s  peak %ld MiB  \"%s\"\n", start.seconds,
                    start.peakKib / 1024, start.line.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int files = Arg(argc, argv, 1, 100000);
    const int folders = Arg(argc, argv, 2, 1000);
    const std::string root = MakeBenchRoot();
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    MakeSample(root + "/sample.png", {"-size", "16x16", "gradient:red-blue"});
    const std::string sample = Read(root + "/sample.png");
    std::printf("fs.inotify.max_user_watches = %s\n", Read("/proc/sys/fs/inotify/max_user_watches").c_str());
    Layout(root, sample, files, 1);
    Layout(root, sample, files, folders);
    if (!std::getenv("ORNIFEX_BENCH_KEEP")) fs::remove_all(root);
    return 0;
}
