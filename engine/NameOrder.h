#pragma once
// Output names reserved in the order of a list, whatever order its conversions get to them in: two
// same-named files for one folder are "x" and "x (1)" by their places in the list, the same in every
// run, not by which finished first. Any thread.
#include <condition_variable>
#include <mutex>
#include <set>

namespace ornifex {

class TNameOrder {
public:
    // The next turn. The caller hands them out in list order (the batch, under its own lock).
    long long Take();
    // Waits until every earlier turn has passed; at once for a turn that has passed itself.
    void Await(long long turn);
    // The turn's first name is reserved, or it will reserve none; passing again does nothing.
    void Pass(long long turn);

private:
    std::mutex FMutex;
    std::condition_variable FPassed;
    long long FNext = 0;               // guarded by FMutex, as is all below
    long long FFirstOpen = 0;          // every turn before this one has passed
    std::set<long long> FPassedAhead;  // passed turns after FFirstOpen
};

// Awaits the calling thread's job's turn (ToolControl.h) while it lives, and passes it at its end.
// Nothing when the job has no turn.
class TNameTurn {
public:
    TNameTurn();
    ~TNameTurn();
    TNameTurn(const TNameTurn&) = delete;
    TNameTurn& operator=(const TNameTurn&) = delete;

private:
    TNameOrder* FOrder;
    long long FTurn;
};

}  // namespace ornifex
