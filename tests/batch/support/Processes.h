#pragma once
// Looking at the processes a test started, and starting programs of the build.
#include <sys/types.h>

#include <string>
#include <vector>

namespace ornifex::test {

// The command names of the living (not zombie) processes whose parent is parent.
std::vector<std::string> ChildrenOf(pid_t parent);
// The process numbers of parent's living children of that command name.
std::vector<pid_t> ChildPids(pid_t parent, const std::string& name);
// Every living process, descendants of descendants included, below parent, by command name.
std::vector<std::string> DescendantsOf(pid_t parent);
// Whether any living process of that command name runs with this session's processes whose
// command line mentions marker (a test's own folder).
bool AnyProcessMentions(const std::string& marker);

// A program of the build's bin folder started with args and the given environment additions;
// its standard output goes to outputPath.
pid_t StartProgram(const std::string& name, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment, const std::string& outputPath);
// Waits for pid; its exit code, or 128 + signal.
int WaitProgram(pid_t pid);

}  // namespace ornifex::test
