#include "service/UpdateServiceClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include "i18n/Catalogue.h"
#include "service/InstallId.h"
#include "service/ShellOpen.h"
#include "service/Strings.h"
#include "service/Update.h"
#include "service/UpdateDialog.h"
#include "service/UpdateStatus.h"

namespace ornifex {
namespace {

QByteArray VersionHeader() { return FileVersionText(QStringLiteral("%d.%d.%d.%d")).toUtf8(); }

QString Field(const QString& text, const char* marker) {
    return QString::fromStdString(ReplyField(text.toStdString(), marker));
}

// Ends a request that owner no longer wants: it hears nothing more of it, and the connection goes.
void Abandon(QNetworkReply* reply, const QObject* owner) {
    QObject::disconnect(reply, nullptr, owner, nullptr);
    reply->abort();
    reply->deleteLater();
}

}  // namespace

UpdateServiceClient::UpdateServiceClient(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), retryPause_(new QTimer(this)) {
    retryPause_->setSingleShot(true);
    retryPause_->setInterval(kRetryPause);
    connect(retryPause_, &QTimer::timeout, this, &UpdateServiceClient::retryAfterPause);
}

UpdateServiceClient::~UpdateServiceClient() { stop(); }

void UpdateServiceClient::checkForUpdate(const QString& serviceUrl, int dialogOffset) {
    dropCheck();
    address_ = serviceUrl;
    dialogOffset_ = dialogOffset;
    checkHeaders_ = {{"User-Version", VersionHeader()},
                     {"User-Language", QByteArray::fromStdString(CurrentLanguage())},
                     {"User-Debug", "false"},  // nothing switches the leak report on
                     {"User-Union", InstallId().toUtf8()}};
    attemptsMade_ = 0;
    sendCheckRequest();
}

void UpdateServiceClient::sendHold() {
    const HeaderList headers{{"User-Version", VersionHeader()}, {"User-Command", "hold"}};
    if (QNetworkReply* reply = SendServiceRequest(*network_, address_, headers, transferTimeout_))
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void UpdateServiceClient::stop() {
    dropCheck();
    // Every request under way is a reply of the manager's, the hold command's included.
    for (QNetworkReply* reply : network_->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
        Abandon(reply, this);
}

void UpdateServiceClient::dropCheck() {
    ++generation_;
    retryPause_->stop();
    if (QNetworkReply* reply = checkReply_) {
        checkReply_ = nullptr;
        Abandon(reply, this);
    }
}

void UpdateServiceClient::setRetryPause(std::chrono::milliseconds pause) { retryPause_->setInterval(pause); }

void UpdateServiceClient::setTransferTimeout(std::chrono::milliseconds timeout) {
    transferTimeout_ = timeout;
}

void UpdateServiceClient::sendCheckRequest() {
    ++attemptsMade_;
    checkReply_ = SendServiceRequest(*network_, address_, checkHeaders_, transferTimeout_);
    if (!checkReply_) {
        retryPause_->start();  // an address the service is not at fails like any attempt
        return;
    }
    connect(checkReply_, &QNetworkReply::finished, this, &UpdateServiceClient::handleCheckReply);
}

void UpdateServiceClient::handleCheckReply() {
    QNetworkReply* reply = checkReply_;
    checkReply_ = nullptr;
    if (!reply) return;
    reply->deleteLater();
    if (const std::optional<QString> text = ServiceReplyText(*reply))
        actOnReply(*text);
    else
        retryPause_->start();
}

void UpdateServiceClient::retryAfterPause() {
    // The pause also follows the last failed attempt; then the check ends with an empty reply.
    if (attemptsMade_ < kCheckAttempts)
        sendCheckRequest();
    else
        actOnReply(QString());
}

// The prompt, the shell hand-off, the notice bar and the report, in that order.
void UpdateServiceClient::actOnReply(const QString& reply) {
    const quint64 generation = generation_;
    const QPointer<UpdateServiceClient> self(this);
    const QString update = Field(reply, "\"update\":\"");
    bool accepted = false;
    // A target the desktop will not open is no offer: asking about it would lead nowhere.
    if (IsOpenableUrl(update)) {
        bool hold = false;
        const bool yes = UpdateDialog(reply, dialogOffset_, &hold);
        // The prompt runs its own event loop, in which the window may have closed.
        if (!self || generation != generation_) return;
        if (hold) sendHold();
        if (yes) accepted = ShellOpen(update);
    }

    const QString notify = Field(reply, "\"notify\":\"");
    if (IsOpenableUrl(notify)) ShowUpdateStatus(notify);

    emit checkFinished(accepted, reply);
}

}  // namespace ornifex
