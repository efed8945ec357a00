#pragma once
// A small HTTPS server on 127.0.0.1, on a thread of its own, answering every request with one
// canned reply and recording what it was sent. Any thread may use it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>
#include <utility>

#include "tests/service/support/TestPki.h"

class QThread;
class QObject;

namespace ornifex::test {

struct SeenRequest {
    QByteArray requestLine;                            // "GET /api.init.php HTTP/1.1"
    QList<std::pair<QByteArray, QByteArray>> headers;  // in the order sent
    QByteArray header(const QByteArray& name) const;   // value of the first such header
    QList<QByteArray> names() const;
};

class HttpsServer {
public:
    explicit HttpsServer(const ServerIdentity& identity);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    quint16 port() const { return port_; }
    QString url(const QString& path = QStringLiteral("/api.init.php")) const;

    // What every following request gets; extraHead holds further header lines, each ending in CR LF.
    void setReply(int status, const QByteArray& body, const QByteArray& extraHead = {});
    // Requests are read and recorded but never answered.
    void setSilent(bool silent);
    // Replies that never end: a body streamed for as long as the client reads it, up to 64 MB.
    void setEndless(bool endless);
    // For each endless reply whose connection the client closed, the body bytes sent by then.
    QList<qint64> endlessClosedAfter() const;

    QList<SeenRequest> requests() const;
    int handshakes() const;  // TLS handshakes begun, also those that fail
    // Waits (serving the calling thread's events) until count requests have come.
    bool waitForRequests(int count, int timeoutMs = 10000) const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    QThread* thread_ = nullptr;
    QObject* context_ = nullptr;
    quint16 port_ = 0;
};

}  // namespace ornifex::test
