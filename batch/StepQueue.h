#pragma once
// An executor for front ends without an event loop of their own (a terminal, a test): the steps the
// batch posts wait here until the front end's thread takes them, in order.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "batch/BatchEngine.h"

namespace ornifex {

class TStepQueue : public IStepExecutor {
public:
    // Any thread.
    void Post(std::function<void()> step) override;
    // The front end's thread: the next step, or an empty one when none came within the pause.
    std::function<void()> Take(std::chrono::milliseconds pause);

private:
    std::mutex FMutex;
    std::condition_variable FReady;
    std::deque<std::function<void()>> FSteps;  // guarded by FMutex
};

}  // namespace ornifex
