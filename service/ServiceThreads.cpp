#include "service/ServiceThreads.h"

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <memory>
#include <vector>

#include "service/ServiceStop.h"

namespace ornifex {
namespace {

struct Entry {
    QThread* thread;
    std::shared_ptr<ServiceStop> stop;
};

std::vector<Entry>& Running() {
    static std::vector<Entry> running;
    return running;
}

// Removes thread from the list; false when it was no longer there.
bool Take(QThread* thread) {
    auto& running = Running();
    const auto it =
        std::find_if(running.begin(), running.end(), [thread](const Entry& e) { return e.thread == thread; });
    if (it == running.end()) return false;
    running.erase(it);
    return true;
}

// Stops every service thread and joins those that end by deadline; returns how many did not.
int StopAndJoin(QDeadlineTimer deadline) {
    std::vector<Entry> stopping = Running();
    for (const Entry& e : stopping) e.stop->Stop();
    int left = 0;
    for (const Entry& e : stopping) {
        if (e.thread->wait(deadline)) {
            Take(e.thread);
            delete e.thread;
        } else {
            ++left;
        }
    }
    return left;
}

}  // namespace

void StartServiceThread(std::function<void(const std::shared_ptr<ServiceStop>& stop)> body) {
    auto stop = std::make_shared<ServiceStop>();
    QThread* thread = QThread::create([body = std::move(body), stop] { body(stop); });
    thread->setObjectName(QStringLiteral("ornifex-service"));
    // finished is delivered on the window thread, where the list lives.
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        if (Take(thread)) thread->deleteLater();
    });
    Running().push_back({thread, stop});
    thread->start();
}

int StopServiceThreads(std::chrono::milliseconds limit) { return StopAndJoin(QDeadlineTimer(limit.count())); }

void EndServiceThreads() { StopAndJoin(QDeadlineTimer(QDeadlineTimer::Forever)); }

int RunningServiceThreads() { return static_cast<int>(Running().size()); }

}  // namespace ornifex
