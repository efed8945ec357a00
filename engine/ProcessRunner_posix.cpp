#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/CommandLine.h"
#include "engine/ProcessRunner.h"

extern char** environ;

namespace ornifex {

namespace {

using Clock = std::chrono::steady_clock;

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

void Reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Waits until pid has ended or deadline has passed; true when it has ended (and is reaped).
bool ReapBefore(pid_t pid, Clock::time_point deadline) {
    for (;;) {
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return true;
        if (r == 0) break;
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        for (;;) {
            const int left = MillisecondsLeft(deadline);
            const int r = ::poll(&p, 1, left);
            if (r < 0 && errno == EINTR) continue;
            if (r == 0 && left > 0) continue;  // woke early: go on until the deadline
            break;
        }
        CloseFd(pidfd);
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        return r == pid || (r < 0 && errno != EINTR);
    }
    // Without process descriptors, look again at growing intervals.
    auto pause = std::chrono::milliseconds(1);
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - Clock::now()));
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return true;
        if (pause < std::chrono::milliseconds(50)) pause *= 2;
    }
    return false;
}

// Starts the tool with the write end as its standard output and error; -1 when it cannot start.
pid_t Spawn(const std::string& tool, const std::vector<std::string>& args, int writeFd) {
    std::string file = tool;
    if (!file.empty() && file.front() != '/') {
        // The child changes folder before exec, so a relative tool is taken from here first.
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd)) file = std::string(cwd) + "/" + file;
    }
    const std::size_t slash = tool.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : tool.substr(0, slash + 1);

    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    bool ok = posix_spawn_file_actions_adddup2(&actions, writeFd, STDOUT_FILENO) == 0 &&
              posix_spawn_file_actions_adddup2(&actions, writeFd, STDERR_FILENO) == 0;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Only the three standard streams reach the tool, whatever another part of the program opened.
    ok = ok && posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0;
#endif
    if (!folder.empty()) ok = ok && posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0;

    // Its own process group, so that a time-out can end everything it started; clean signal state.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    ok = ok &&
         posix_spawnattr_setflags(
             &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
         posix_spawnattr_setpgroup(&attr, 0) == 0 && posix_spawnattr_setsigmask(&attr, &noSignals) == 0 &&
         posix_spawnattr_setsigdefault(&attr, &defaults) == 0;

    pid_t pid = -1;
    if (ok && posix_spawn(&pid, file.c_str(), &actions, &attr, argv.data(), environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return ok ? pid : -1;
}

void AppendChunk(std::string& out, const char* data, std::size_t n) {
    const void* zero = std::memchr(data, '\0', n);
    out.append(data, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - data) : n);
}

}  // namespace

void SetToolTimeLimitForTesting(std::chrono::milliseconds limit) { testTimeLimitMs.store(limit.count()); }

std::string ToolPath(const std::string& relative) {
    std::vector<char> buf(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return relative;
        if (static_cast<std::size_t>(n) < buf.size()) {
            std::string exe(buf.data(), static_cast<std::size_t>(n));
            return exe.substr(0, exe.rfind('/') + 1) + relative;
        }
        buf.resize(buf.size() * 2);
    }
}

ToolRun RunTool(const std::string& tool, const std::string& params) {
    ToolRun run;
    const Clock::time_point deadline = Clock::now() + TimeLimit();

    // The program name is the tool itself, so even a quote in the program's folder cannot move
    // the line between name and arguments.
    std::vector<std::string> args = SplitArguments(params);
    args.insert(args.begin(), tool);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return run;
    const int readFd = fds[0];
    const int writeFd = fds[1];
    // The read end alone is non-blocking, so that waiting happens in poll() with the deadline.
    ::fcntl(readFd, F_SETFL, ::fcntl(readFd, F_GETFL) | O_NONBLOCK);

    const pid_t pid = Spawn(tool, args, writeFd);
    // Closed at once: the end of the stream then comes when the tool and its children close theirs.
    CloseFd(writeFd);
    if (pid < 0) {
        CloseFd(readFd);
        return run;
    }

    char chunk[255];
    try {
        for (;;) {
            const ssize_t n = ::read(readFd, chunk, sizeof chunk);
            if (n > 0) {
                AppendChunk(run.output, chunk, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0) break;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) break;
            pollfd p{readFd, POLLIN, 0};
            const int left = MillisecondsLeft(deadline);
            if (left == 0) {
                run.timedOut = true;
                break;
            }
            if (::poll(&p, 1, left) < 0 && errno != EINTR) break;
        }
    } catch (...) {
        // Output too large to hold: a tool left running would block for ever on the full pipe.
        CloseFd(readFd);
        ::kill(-pid, SIGKILL);
        Reap(pid);
        throw;
    }
    CloseFd(readFd);

    // The group is killed before the tool is reaped, so its number cannot have been reused.
    if (!run.timedOut && !ReapBefore(pid, deadline)) run.timedOut = true;
    if (run.timedOut) {
        ::kill(-pid, SIGKILL);
        Reap(pid);
    }
    return run;
}

std::string RunAndCapture(const std::string& tool, const std::string& params) {
    return RunTool(tool, params).output;
}

}  // namespace ornifex
