#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "engine/Termination.h"
#include "engine/ToolControl.h"

namespace ornifex {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int gWriteFd = -1;
std::atomic<bool> gEnding{false};

void OnTermination(int sig) {
    const int saved = errno;
    KillEveryTool();
    if (gEnding.exchange(true)) {
        // Asked again: the front end did not finish; end now, as the signal would have.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }
    const char byte = static_cast<char>(sig);
    if (gWriteFd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(gWriteFd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

int InstallTerminationHandlers() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    gWriteFd = fds[1];
    struct sigaction action {};
    action.sa_handler = OnTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : kSignals) ::sigaction(sig, &action, nullptr);
    return fds[0];
}

bool TerminationRequested() { return gEnding.load(); }

void DrainTermination(int fd) {
    char buffer[16];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace ornifex
