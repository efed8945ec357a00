#include "service/ServiceStop.h"

#include <QMetaObject>
#include <QNetworkReply>

namespace ornifex {

void ServiceStop::Stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    // The reply lives on the service thread, so the abort is queued there. The reply is
    // detached under this lock before it is deleted, so it is alive while the call is posted.
    if (reply_) QMetaObject::invokeMethod(reply_, &QNetworkReply::abort, Qt::QueuedConnection);
    wake_.notify_all();
}

bool ServiceStop::Stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

bool ServiceStop::Pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, duration, [this] { return stopped_; });
}

void ServiceStop::Done() {
    std::lock_guard lock(mutex_);
    done_ = true;
    wake_.notify_all();
}

bool ServiceStop::WaitDone() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopped_ || done_; });
    return !stopped_;
}

bool ServiceStop::Attach(QNetworkReply* reply) {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    reply_ = reply;
    return true;
}

void ServiceStop::Detach() {
    std::lock_guard lock(mutex_);
    reply_ = nullptr;
}

}  // namespace ornifex
