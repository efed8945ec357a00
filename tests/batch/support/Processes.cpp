#include "tests/batch/support/Processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace ornifex::test {

namespace {

struct ProcessInfo {
    pid_t parent = 0;
    std::string name;
    char state = '?';
};

// A file of /proc as text; "" for a process that went while it was being read (the read then fails
// with ESRCH, which the stream library throws for).
std::string ReadProcFile(const std::filesystem::path& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return {};
    }
}

std::map<pid_t, ProcessInfo> AllProcesses() {
    std::map<pid_t, ProcessInfo> all;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pidText = entry.path().filename().string();
        if (pidText.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string text = ReadProcFile(entry.path() / "stat");
        const std::string line = text.substr(0, text.find('\n'));
        if (line.empty()) continue;
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        ProcessInfo info;
        info.name = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 2));
        rest >> info.state >> info.parent;
        all[std::stoi(pidText)] = info;
    }
    return all;
}

}  // namespace

std::vector<std::string> ChildrenOf(pid_t parent) {
    std::vector<std::string> names;
    for (const auto& [pid, info] : AllProcesses())
        if (info.parent == parent && info.state != 'Z') names.push_back(info.name);
    return names;
}

std::vector<pid_t> ChildPids(pid_t parent, const std::string& name) {
    std::vector<pid_t> pids;
    for (const auto& [pid, info] : AllProcesses())
        if (info.parent == parent && info.state != 'Z' && info.name == name) pids.push_back(pid);
    return pids;
}

std::vector<std::string> DescendantsOf(pid_t parent) {
    const auto all = AllProcesses();
    std::vector<std::string> names;
    std::vector<pid_t> frontier{parent};
    while (!frontier.empty()) {
        const pid_t at = frontier.back();
        frontier.pop_back();
        for (const auto& [pid, info] : all) {
            if (info.parent != at) continue;
            frontier.push_back(pid);
            if (info.state != 'Z') names.push_back(info.name);
        }
    }
    return names;
}

bool AnyProcessMentions(const std::string& marker) {
    for (const auto& [pid, info] : AllProcesses()) {
        if (info.state == 'Z' || pid == ::getpid()) continue;
        const std::string line = ReadProcFile("/proc/" + std::to_string(pid) + "/cmdline");
        if (line.find(marker) != std::string::npos) return true;
    }
    return false;
}

pid_t StartProgram(const std::string& name, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment, const std::string& outputPath) {
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    std::vector<std::string> env(environment);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);  // earlier entries win for getenv
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argp.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitProgram(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace ornifex::test
