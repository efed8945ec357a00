#pragma once
// The client of the maker's update service: the start-up check with its tries and pauses, what
// the reply asks for (the update prompt, the notice bar), and the hold command. Everything runs
// on the window thread through one network access manager, so closing has nothing to wait for.
// Window thread only.
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>

#include "service/ServiceRequest.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace ornifex {

class UpdateServiceClient : public QObject {
    Q_OBJECT

public:
    static constexpr int kCheckAttempts = 6;
    static constexpr std::chrono::milliseconds kRetryPause{10000};
    static constexpr std::chrono::milliseconds kTransferTimeout{30000};

    explicit UpdateServiceClient(QObject* parent = nullptr);
    // Aborts whatever is under way, as stop() does.
    ~UpdateServiceClient() override;

    // Starts the check and returns at once. serviceUrl becomes the address of every later request,
    // the hold command's too; dialogOffset moves the prompt's extras. Up to kCheckAttempts GETs,
    // each failed one followed by a pause; the reply is then acted on and checkFinished follows,
    // with an empty reply when every attempt failed. A check still under way is dropped.
    void checkForUpdate(const QString& serviceUrl, int dialogOffset = 0);

    // Sends the hold command to the address of the last check; its outcome is ignored.
    void sendHold();

    // Aborts every request under way and ends a pause at once; a check stopped before its reply
    // was acted on shows nothing and never reports. For closing.
    void stop();

    // The pause after a failed attempt (kRetryPause) and how long a transfer may make no progress
    // before it fails (kTransferTimeout).
    void setRetryPause(std::chrono::milliseconds pause);
    void setTransferTimeout(std::chrono::milliseconds timeout);

signals:
    // Once per check, as the last thing it does. accepted: an update was offered, the user said
    // Yes and it went to the desktop to open.
    void checkFinished(bool accepted, const QString& reply);

private:
    // Ends the check under way, if any, without a word; a hold command goes on.
    void dropCheck();
    void sendCheckRequest();
    void handleCheckReply();
    void retryAfterPause();
    void actOnReply(const QString& reply);

    QNetworkAccessManager* network_;
    QTimer* retryPause_;
    QPointer<QNetworkReply> checkReply_;
    std::chrono::milliseconds transferTimeout_ = kTransferTimeout;
    QString address_;
    int dialogOffset_ = 0;
    HeaderList checkHeaders_;
    int attemptsMade_ = 0;
    // Counts checks begun and stops, so that a check overtaken while its prompt was open knows.
    quint64 generation_ = 0;
};

}  // namespace ornifex
