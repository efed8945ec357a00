#include <signal.h>

#include <algorithm>
#include <array>

#include "engine/ToolControl.h"

namespace ornifex {

namespace {

thread_local TJobContext tCurrentJob;

// Fixed slots of plain atomics: a signal handler can walk them without a lock or an allocation.
constexpr std::size_t kToolSlots = 1024;
std::array<std::atomic<int>, kToolSlots> gToolGroups{};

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
    for (auto& slot : gToolGroups) {
        int expected = 0;
        if (slot.compare_exchange_strong(expected, group)) return true;
    }
    return false;
}

void UnregisterToolGroup(int group) {
    for (auto& slot : gToolGroups) {
        int expected = group;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

void KillEveryTool() {
    for (auto& slot : gToolGroups) {
        const int group = slot.load();
        if (group > 0) ::kill(-group, SIGKILL);
    }
}

}  // namespace ornifex
