#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <set>

#include "engine/RunFolder.h"
#include "engine/ToolControl.h"

namespace ornifex {

namespace {

thread_local TJobContext tCurrentJob;

// Fixed slots of plain atomics: a signal handler can walk them without a lock or an allocation.
constexpr std::size_t kToolSlots = 1024;
std::array<std::atomic<int>, kToolSlots> gToolGroups{};

// The write end of the watcher's pipe; only this process holds it.
std::atomic<int> gWatchFd{-1};

// A group started (positive) or done with (negative), as one write: pipes keep small writes whole.
void TellWatcher(std::int32_t record) {
    const int fd = gWatchFd.load();
    if (fd < 0) return;
    while (::write(fd, &record, sizeof record) < 0 && errno == EINTR) {
    }
}

[[noreturn]] void Watch(int readFd) {
    ::prctl(PR_SET_NAME, "ornifex-watch");
    // Its own group, and deaf to the signals that end the program: it ends when the program has.
    ::setpgid(0, 0);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(sig, SIG_IGN);
    std::set<std::int32_t> groups;
    std::int32_t record = 0;
    for (;;) {
        const ssize_t n = ::read(readFd, &record, sizeof record);
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof record)) break;
        if (record > 0)
            groups.insert(record);
        else
            groups.erase(-record);
    }
    // The program is gone: so are its tools and, its lock released, its run folder.
    for (const std::int32_t group : groups) ::kill(-group, SIGKILL);
    RemoveStaleRunFolders();
    ::_exit(0);
}

}  // namespace

void TStopSource::RequestStop() {
    std::lock_guard lock(FMutex);
    FStop.store(true);
    for (const int group : FGroups) ::kill(-group, SIGKILL);
}

bool TStopSource::Register(int group) {
    std::lock_guard lock(FMutex);
    if (FStop.load()) return false;
    FGroups.push_back(group);
    return true;
}

void TStopSource::Unregister(int group) {
    std::lock_guard lock(FMutex);
    FGroups.erase(std::remove(FGroups.begin(), FGroups.end(), group), FGroups.end());
}

TJobScope::TJobScope(const TJobContext& context) : FPrevious(tCurrentJob) { tCurrentJob = context; }

TJobScope::~TJobScope() { tCurrentJob = FPrevious; }

const TJobContext& CurrentJob() { return tCurrentJob; }

bool RegisterToolGroup(int group) {
    TellWatcher(group);
    for (auto& slot : gToolGroups) {
        int expected = 0;
        if (slot.compare_exchange_strong(expected, group)) return true;
    }
    return false;
}

void UnregisterToolGroup(int group) {
    TellWatcher(-group);
    for (auto& slot : gToolGroups) {
        int expected = group;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

bool StartToolWatch() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[1]);
        // Holds none of the program's streams: a reader of its output sees the end with the program's.
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null >= 0)
            for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, stream);
        Watch(fds[0]);
    }
    ::close(fds[0]);
    if (pid < 0) {
        ::close(fds[1]);
        return false;
    }
    gWatchFd = fds[1];
    return true;
}

void KillEveryTool() {
    for (auto& slot : gToolGroups) {
        const int group = slot.load();
        if (group > 0) ::kill(-group, SIGKILL);
    }
}

}  // namespace ornifex
