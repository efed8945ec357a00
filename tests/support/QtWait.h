#pragma once
// Waiting in a toolkit test: the calling thread serves its events meanwhile, so that steps posted
// to it run and the condition can come about.
#include <QTest>
#include <functional>

namespace ornifex::test {

// Whether condition held before the time was up.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 30000) {
    return QTest::qWaitFor(condition, milliseconds);
}

// Serves events for a fixed while: only for showing that something does not happen meanwhile.
inline void Serve(int milliseconds) { QTest::qWait(milliseconds); }

}  // namespace ornifex::test
