#include "tests/service/support/HttpsServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>

#include "tests/support/QtWait.h"

namespace ornifex::test {

struct HttpsServer::Shared {
    mutable std::mutex mutex;
    int status = 200;
    QByteArray body;
    QByteArray extraHead;
    bool silent = false;
    bool endless = false;
    QList<SeenRequest> requests;
    int handshakes = 0;
    QList<qint64> endlessClosedAfter;
};

QByteArray SeenRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

QList<QByteArray> SeenRequest::names() const {
    QList<QByteArray> out;
    for (const auto& pair : headers) out.append(pair.first);
    return out;
}

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

SeenRequest Parse(const QByteArray& head) {
    SeenRequest seen;
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (i == 0) {
            seen.requestLine = line;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) seen.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    return seen;
}

}  // namespace

HttpsServer::HttpsServer(const ServerIdentity& identity) : shared_(std::make_shared<Shared>()) {
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("test-https-server"));
    context_ = new QObject;
    context_->moveToThread(thread_);
    thread_->start();

    const QSslCertificate certificate(ReadAll(identity.certificate), QSsl::Pem);
    const QSslKey key(ReadAll(identity.key), QSsl::Ec, QSsl::Pem);
    EXPECT_FALSE(certificate.isNull()) << "no server certificate";
    EXPECT_FALSE(key.isNull()) << "no server key";

    std::shared_ptr<Shared> shared = shared_;
    QObject* context = context_;
    quint16 port = 0;
    QMetaObject::invokeMethod(
        context_,
        [&port, context, shared, certificate, key] {
            auto* server = new QSslServer(context);
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.setLocalCertificate(certificate);
            ssl.setPrivateKey(key);
            ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(ssl);
            QObject::connect(server, &QSslServer::startedEncryptionHandshake, server, [shared](QSslSocket*) {
                std::lock_guard lock(shared->mutex);
                ++shared->handshakes;
            });
            QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [server, shared] {
                while (QTcpSocket* socket = server->nextPendingConnection()) {
                    auto buffer = std::make_shared<QByteArray>();
                    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, shared] {
                        buffer->append(socket->readAll());
                        const qsizetype end = buffer->indexOf("\r\n\r\n");
                        if (end < 0) return;
                        const SeenRequest seen = Parse(buffer->left(end));
                        buffer->clear();
                        int status;
                        QByteArray body;
                        QByteArray extraHead;
                        bool silent;
                        bool endless;
                        {
                            std::lock_guard lock(shared->mutex);
                            shared->requests.append(seen);
                            status = shared->status;
                            body = shared->body;
                            extraHead = shared->extraHead;
                            silent = shared->silent;
                            endless = shared->endless;
                        }
                        if (silent) return;
                        if (endless) {
                            socket->write(
                                "HTTP/1.1 200 Canned\r\nContent-Type: application/json\r\n"
                                "Connection: close\r\n\r\n{\"text\":\"");
                            // Endless as far as any client can tell; the cap keeps a broken client from
                            // taking the test machine down with it.
                            auto* tls = qobject_cast<QSslSocket*>(socket);
                            auto sent = std::make_shared<qint64>(0);
                            QObject::connect(tls, &QTcpSocket::disconnected, tls, [sent, shared] {
                                std::lock_guard lock(shared->mutex);
                                shared->endlessClosedAfter.append(*sent);
                            });
                            const auto more = [tls, sent] {
                                if (tls->encryptedBytesToWrite() + tls->bytesToWrite() >= (1 << 18) ||
                                    *sent >= (qint64(64) << 20))
                                    return;
                                *sent += tls->write(QByteArray(1 << 16, 'x'));
                            };
                            QObject::connect(tls, &QSslSocket::encryptedBytesWritten, tls, more);
                            more();
                            return;
                        }
                        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) +
                                          " Canned\r\nContent-Type: application/json\r\nContent-Length: " +
                                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n" +
                                          extraHead + "\r\n";
                        socket->write(head + body);
                        socket->disconnectFromHost();
                    });
                }
            });
            if (server->listen(QHostAddress::LocalHost, 0)) port = server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    port_ = port;
    EXPECT_NE(port_, 0) << "the test server could not listen";
}

HttpsServer::~HttpsServer() {
    QObject* context = context_;
    QMetaObject::invokeMethod(
        context_, [context] { delete context; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
}

QString HttpsServer::url(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(port_).arg(path);
}

void HttpsServer::setReply(int status, const QByteArray& body, const QByteArray& extraHead) {
    std::lock_guard lock(shared_->mutex);
    shared_->status = status;
    shared_->body = body;
    shared_->extraHead = extraHead;
}

void HttpsServer::setEndless(bool endless) {
    std::lock_guard lock(shared_->mutex);
    shared_->endless = endless;
}

void HttpsServer::setSilent(bool silent) {
    std::lock_guard lock(shared_->mutex);
    shared_->silent = silent;
}

QList<SeenRequest> HttpsServer::requests() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->requests;
}

QList<qint64> HttpsServer::endlessClosedAfter() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->endlessClosedAfter;
}

int HttpsServer::handshakes() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->handshakes;
}

bool HttpsServer::waitForRequests(int count, int timeoutMs) const {
    return WaitFor([&] { return requests().size() >= count; }, timeoutMs);
}

}  // namespace ornifex::test
