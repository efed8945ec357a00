#pragma once
// Ending tools on request: a stop source that ends the tools started under it, the calling
// thread's job (which stop source, how many threads and how much memory a tool may use), and the
// program-wide list of running tool groups that the program's end clears. No toolkit here.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace ornifex {

class TNameOrder;

// Any thread. The tools of a batch run under one source; a stop ends all of them at once, each
// with its whole process group, and every later tool under it is ended as soon as it starts.
class TStopSource {
public:
    TStopSource() = default;
    TStopSource(const TStopSource&) = delete;
    TStopSource& operator=(const TStopSource&) = delete;

    void RequestStop();
    bool StopRequested() const { return FStop.load(); }

    // For the runner: a tool's process group has started or been reaped. Register gives false when
    // a stop came first; the group is then not kept and the caller ends it.
    bool Register(int group);
    void Unregister(int group);

private:
    std::atomic<bool> FStop{false};
    std::mutex FMutex;
    std::vector<int> FGroups;  // guarded by FMutex
};

// What the tools started on one thread belong to. The batch sets it for each conversion.
struct TJobContext {
    TStopSource* Stop = nullptr;
    int ToolThreads = 0;                          // threads one tool may use; 0 lets the tool choose
    std::vector<std::string>* Outputs = nullptr;  // where conversions note the outputs they made
    TNameOrder* Names = nullptr;                  // with one, output names are reserved in turn
    long long NameTurn = 0;                       // this job's turn there (NameOrder.h)
    unsigned long long MemoryBytes = 0;           // the memory the job's tools may take; 0 sets no limit
};

// The calling thread's job while the scope lives; scopes nest.
class TJobScope {
public:
    explicit TJobScope(const TJobContext& context);
    ~TJobScope();
    TJobScope(const TJobScope&) = delete;
    TJobScope& operator=(const TJobScope&) = delete;

private:
    TJobContext FPrevious;
};

const TJobContext& CurrentJob();

// The program-wide list of running tool groups, kept by the runner.
bool RegisterToolGroup(int group);  // false when the list is full (the group then goes unlisted)
void UnregisterToolGroup(int group);
// Kills every listed group. Async-signal-safe, so that a handler for the program's end may call it.
void KillEveryTool();

// Starts a small watcher process that hears of every listed group and outlives the program: when
// the program is killed outright, it ends the program's tools and removes its run folder. (The
// kernel's parent-death signal, which the runner also asks for, is not kept by every system.)
// Call on the main thread before any other thread starts; false when it could not start.
bool StartToolWatch();

}  // namespace ornifex
