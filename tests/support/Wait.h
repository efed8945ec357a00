#pragma once
// Waiting for what another thread or process brings about: the condition itself, looked at every
// few milliseconds, with a limit, so that a fault fails the test instead of hanging it.
#include <chrono>
#include <functional>

namespace ornifex::test {

// Far beyond what anything takes on a loaded machine, well short of ctest's own time-out.
inline constexpr std::chrono::milliseconds kWaitLimit{30000};

// Whether condition held before limit had passed. It is tried at once, then after growing pauses
// of at most 10 ms, so that a costly look (all of /proc) does not load the machine it waits on.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kWaitLimit);

}  // namespace ornifex::test
