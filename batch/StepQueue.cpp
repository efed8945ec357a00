#include "batch/StepQueue.h"

namespace ornifex {

void TStepQueue::Post(std::function<void()> step) {
    std::lock_guard lock(FMutex);
    FSteps.push_back(std::move(step));
    FReady.notify_one();
}

std::function<void()> TStepQueue::Take(std::chrono::milliseconds pause) {
    std::unique_lock lock(FMutex);
    if (!FReady.wait_for(lock, pause, [&] { return !FSteps.empty(); })) return {};
    auto step = std::move(FSteps.front());
    FSteps.pop_front();
    return step;
}

}  // namespace ornifex
