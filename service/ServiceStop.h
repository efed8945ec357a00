#pragma once
// What lets the window thread end a service thread promptly: its pauses, its wait for the
// window thread and its request under way all give way to Stop().
#include <chrono>
#include <condition_variable>
#include <mutex>

class QNetworkReply;

namespace ornifex {

class ServiceStop {
public:
    // Any thread. Wakes every pause and wait, aborts the attached reply; lasts for good.
    void Stop();
    bool Stopped() const;

    // The service thread: sleeps for duration unless stopped first; false when stopped.
    bool Pause(std::chrono::milliseconds duration);

    // A hand-over to the window thread: Done() from there, WaitDone() on the service thread,
    // which returns false when stopped first.
    void Done();
    bool WaitDone();

    // The thread that owns reply, while it waits for it. Attach is false when already stopped.
    bool Attach(QNetworkReply* reply);
    void Detach();

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    bool done_ = false;
    QNetworkReply* reply_ = nullptr;
};

}  // namespace ornifex
