#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/ConversionPaths.h"
#include "engine/ProcessRunner.h"
#include "engine/ToolCommandLine.h"
#include "engine/ToolControl.h"

extern char** environ;

namespace ornifex {

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks whether its job was stopped, in case a stopped tool's stream stays open.
constexpr int kStopCheckMs = 100;

std::atomic<long long> testTimeLimitMs{0};

Clock::duration TimeLimit() {
    const long long ms = testTimeLimitMs.load();
    if (ms > 0) return std::chrono::milliseconds(ms);
    return kToolTimeLimit;
}

// Milliseconds left until deadline for poll(), rounded up so that a wait never ends early;
// 0 when it has passed.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

void CloseFd(int fd) {
    if (fd >= 0) ::close(fd);  // never retried on EINTR: the descriptor is gone either way on Linux
}

// Reaps pid and tells whether a signal ended it; exitCode takes its exit status when it exited.
bool Reap(pid_t pid, int* exitCode = nullptr) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    if (exitCode && WIFEXITED(status)) *exitCode = WEXITSTATUS(status);
    return WIFSIGNALED(status);
}

// Whether pid has ended, without reaping it: its number stays taken until it is reaped, so its
// group can still be named safely.
bool HasEnded(pid_t pid) {
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            return info.si_pid == pid;
        if (errno != EINTR) return true;
    }
}

// Waits until pid has ended, the deadline has passed or stop is requested; true when it has ended.
bool WaitForEnd(pid_t pid, Clock::time_point deadline, const TStopSource* stop) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (HasEnded(pid)) {
            CloseFd(pidfd);
            return true;
        }
        if (stop && stop->StopRequested()) break;
        const int left = std::min(MillisecondsLeft(deadline), kStopCheckMs);
        if (MillisecondsLeft(deadline) == 0) break;
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, left);
        } else {
            // Without process descriptors, look again at growing intervals.
            std::this_thread::sleep_for(
                std::min<std::chrono::milliseconds>(pause, std::chrono::milliseconds(left)));
            if (pause < std::chrono::milliseconds(50)) pause *= 2;
        }
    }
    CloseFd(pidfd);
    return false;
}

// Everything the child needs, made before it starts: in it only async-signal-safe calls are made.
struct SpawnPlan {
    std::string file;
    std::string folder;
    std::vector<std::string> args;
    std::vector<std::string> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

SpawnPlan PlanSpawn(const std::string& tool, std::vector<std::string> args, const ToolOptions& options) {
    SpawnPlan plan;
    // The child changes folder before exec, so a relative tool is taken from here first.
    plan.file = AbsolutePath(tool);
    plan.folder = FolderOf(tool);
    plan.args = std::move(args);

    std::vector<std::pair<std::string, std::string>> set;
    if (!options.tempFolder.empty()) {
        set.emplace_back("TMPDIR", options.tempFolder);
        set.emplace_back("MAGICK_TEMPORARY_PATH", options.tempFolder);
    }
    if (CurrentJob().ToolThreads > 0)
        set.emplace_back("MAGICK_THREAD_LIMIT", std::to_string(CurrentJob().ToolThreads));
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const bool replaced = std::any_of(set.begin(), set.end(), [&](const auto& variable) {
            return text.size() > variable.first.size() &&
                   text.compare(0, variable.first.size(), variable.first) == 0 &&
                   text[variable.first.size()] == '=';
        });
        if (!replaced) plan.environment.emplace_back(text);
    }
    for (const auto& [name, value] : set) plan.environment.push_back(name + "=" + value);

    for (std::string& a : plan.args) plan.argv.push_back(a.data());
    plan.argv.push_back(nullptr);
    for (std::string& e : plan.environment) plan.envp.push_back(e.data());
    plan.envp.push_back(nullptr);
    return plan;
}

// What the child needs to start the tool, handed over in the memory it shares with us.
struct ChildStart {
    const SpawnPlan* plan;
    pid_t parent;
    int writeFd;
};

// Runs in the child on a stack of its own in our memory, while the thread that started it waits:
// it writes nothing of ours but that stack, and the sanitizers' bookkeeping, which is ours, stays
// out of it.
[[noreturn]] __attribute__((no_sanitize("address", "undefined"))) void RunChild(const SpawnPlan& plan,
                                                                                pid_t parent, int writeFd) {
    // Dies with the thread that started it, so a program killed outright leaves no tool behind.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    // Its own process group, so that a time-out or a stop can end everything it started.
    ::setpgid(0, 0);
    // A clean signal state: handlers are reset by exec, ignored signals and the mask are not.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler != SIG_DFL)
            ::sigaction(sig, &defaults, nullptr);
    }
    if (::dup2(writeFd, STDOUT_FILENO) < 0 || ::dup2(writeFd, STDERR_FILENO) < 0) ::_exit(127);
    // Only the three standard streams reach the tool, whatever another part of the program opened.
    if (::syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, 0) != 0) {
        const long most = ::sysconf(_SC_OPEN_MAX);
        for (int fd = STDERR_FILENO + 1; fd < (most > 0 && most < 65536 ? most : 65536); ++fd) ::close(fd);
    }
    if (!plan.folder.empty() && ::chdir(plan.folder.c_str()) != 0) ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(plan.file.c_str(), plan.argv.data(), plan.envp.data());
    ::_exit(127);
}

__attribute__((no_sanitize("address", "undefined"))) int StartChild(void* start) {
    const ChildStart& child = *static_cast<const ChildStart*>(start);
    RunChild(*child.plan, child.parent, child.writeFd);
}

// Enough for the child's few calls before exec, sanitizers' wrappers included.
constexpr std::size_t kChildStack = 64 * 1024;

// Starts the tool with the write end as its standard output and error; -1 when it cannot start.
pid_t Spawn(const SpawnPlan& plan, int writeFd) {
    // No handler of ours may run in the child before its signal state is reset.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    // The child shares our memory until it execs, as posix_spawn's does, and this thread waits
    // until then: fork's copy of a large program's page tables, and the copy-on-write faults of
    // every thread after it, cost more than a small tool's whole run takes. posix_spawn itself
    // cannot ask for the parent-death signal.
    ChildStart start{&plan, ::getpid(), writeFd};
    alignas(16) char stack[kChildStack];
    const pid_t pid = ::clone(StartChild, stack + sizeof stack, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    // The child made its group before its exec, which this thread waited for: the group exists
    // before anyone names it.
    return pid;
}

void AppendChunk(std::string& out, const char* data, std::size_t n) {
    const void* zero = std::memchr(data, '\0', n);
    out.append(data, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - data) : n);
}

}  // namespace

void SetToolTimeLimitForTesting(std::chrono::milliseconds limit) { testTimeLimitMs.store(limit.count()); }

std::string ProgramPath() {
    std::vector<char> buf(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<std::size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

std::string ToolPath(const std::string& relative) {
    const std::string exe = ProgramPath();
    return exe.empty() ? relative : FolderOf(exe) + relative;
}

namespace {
std::function<void(const std::string&)> gToolLineObserver;
}  // namespace

void SetToolLineObserver(std::function<void(const std::string&)> observer) {
    gToolLineObserver = std::move(observer);
}

ToolRun RunTool(const std::string& tool, const std::string& params, const ToolOptions& options) {
    ToolRun run;
    const Clock::duration limit = options.timeLimit.count() > 0
                                      ? std::min<Clock::duration>(options.timeLimit, TimeLimit())
                                      : TimeLimit();
    const Clock::time_point deadline = Clock::now() + limit;
    TStopSource* const stop = CurrentJob().Stop;
    if (stop && stop->StopRequested()) {
        run.stopped = true;
        return run;
    }

    // The program name is the tool itself, so even a quote in the program's folder cannot move
    // the line between name and arguments.
    if (gToolLineObserver) gToolLineObserver(BuildCommandLine(tool, params));
    std::vector<std::string> args = SplitArguments(params);
    args.insert(args.begin(), tool);
    const SpawnPlan plan = PlanSpawn(tool, std::move(args), options);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return run;
    const int readFd = fds[0];
    const int writeFd = fds[1];
    // The read end alone is non-blocking, so that waiting happens in poll() with the deadline.
    ::fcntl(readFd, F_SETFL, ::fcntl(readFd, F_GETFL) | O_NONBLOCK);

    const pid_t pid = Spawn(plan, writeFd);
    // Closed at once: the end of the stream then comes when the tool and its children close theirs.
    CloseFd(writeFd);
    if (pid < 0) {
        CloseFd(readFd);
        return run;
    }
    RegisterToolGroup(pid);  // a full list only loses the program-wide kill, never the stop
    bool mustKill = stop && !stop->Register(pid);
    // Both lists drop the group before the tool is reaped, while its number cannot be reused.
    const auto unlist = [&] {
        if (stop) stop->Unregister(pid);
        UnregisterToolGroup(pid);
    };

    char chunk[255];
    try {
        while (!mustKill) {
            const ssize_t n = ::read(readFd, chunk, sizeof chunk);
            if (n > 0) {
                AppendChunk(run.output, chunk, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0) break;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) break;
            if (stop && stop->StopRequested()) {
                mustKill = true;
                break;
            }
            const int left = MillisecondsLeft(deadline);
            if (left == 0) {
                run.timedOut = true;
                mustKill = true;
                break;
            }
            pollfd p{readFd, POLLIN, 0};
            if (::poll(&p, 1, std::min(left, kStopCheckMs)) < 0 && errno != EINTR) break;
        }
    } catch (...) {
        // Output too large to hold: a tool left running would block for ever on the full pipe.
        CloseFd(readFd);
        ::kill(-pid, SIGKILL);
        unlist();
        Reap(pid);
        throw;
    }
    CloseFd(readFd);

    if (!mustKill && !WaitForEnd(pid, deadline, stop)) {
        mustKill = true;
        if (!(stop && stop->StopRequested())) run.timedOut = true;
    }
    // The group is killed before the tool is reaped, so its number cannot have been reused.
    if (mustKill) ::kill(-pid, SIGKILL);
    unlist();
    run.signalled = Reap(pid, &run.exitCode);
    run.stopped = stop && stop->StopRequested() && (mustKill || run.signalled);
    return run;
}

std::string RunAndCapture(const std::string& tool, const std::string& params) {
    return RunTool(tool, params).output;
}

}  // namespace ornifex
