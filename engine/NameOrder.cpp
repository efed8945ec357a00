#include "engine/NameOrder.h"

#include "engine/ToolControl.h"

namespace ornifex {

long long TNameOrder::Take() {
    std::lock_guard lock(FMutex);
    return FNext++;
}

void TNameOrder::Await(long long turn) {
    std::unique_lock lock(FMutex);
    FPassed.wait(lock, [&] { return turn <= FFirstOpen || FPassedAhead.count(turn) != 0; });
}

void TNameOrder::Pass(long long turn) {
    {
        std::lock_guard lock(FMutex);
        if (turn < FFirstOpen) return;
        FPassedAhead.insert(turn);
        while (!FPassedAhead.empty() && *FPassedAhead.begin() == FFirstOpen) {
            FPassedAhead.erase(FPassedAhead.begin());
            ++FFirstOpen;
        }
    }
    FPassed.notify_all();
}

TNameTurn::TNameTurn() : FOrder(CurrentJob().Names), FTurn(CurrentJob().NameTurn) {
    if (FOrder) FOrder->Await(FTurn);
}

TNameTurn::~TNameTurn() {
    if (FOrder) FOrder->Pass(FTurn);
}

}  // namespace ornifex
