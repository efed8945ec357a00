#pragma once
// The service's own threads (the check worker, the hold request): each releases itself when it
// ends, and all of them can be stopped and joined at once when the program closes.
// Window thread only.
#include <chrono>
#include <functional>
#include <memory>

namespace ornifex {

class ServiceStop;

// Runs body on a new thread; body should return soon after its ServiceStop is stopped. The
// stop is shared, so work that body hands on may outlive the thread.
void StartServiceThread(std::function<void(const std::shared_ptr<ServiceStop>& stop)> body);

// Stops every service thread and waits up to limit for them to end. A thread that is still
// busy after that is left to finish on its own rather than destroyed under itself.
// Returns how many were left.
int StopServiceThreads(std::chrono::milliseconds limit);

// Stops every service thread and waits for all of them to end, however long that takes: for the
// toolkit's own end, after which whatever a thread still running used would be gone under it.
void EndServiceThreads();

// Service threads not yet ended.
int RunningServiceThreads();

}  // namespace ornifex
