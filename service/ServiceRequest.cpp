#include "service/ServiceRequest.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QUrl>
#include <mutex>

#include "service/ServiceStop.h"

namespace ornifex {
namespace {

// Far beyond any real reply (a few hundred bytes); a longer one fails the attempt.
constexpr qint64 kMostReplyBytes = 1 << 20;

std::mutex g_mutex;
QString g_address;
QList<QSslCertificate> g_extraCas;
std::chrono::milliseconds g_transferTimeout{30000};

QList<QSslCertificate> TrustedExtras() {
    QList<QSslCertificate> cas;
    {
        std::lock_guard lock(g_mutex);
        cas = g_extraCas;
    }
    const QString file = qEnvironmentVariable("ORNIFEX_SERVICE_CA_FILE");
    if (!file.isEmpty()) cas += QSslCertificate::fromPath(file, QSsl::Pem);
    return cas;
}

// Whether the reply ended with a whole response: HTTP error statuses are responses too, while
// transport, TLS, proxy and framing failures are not.
bool ResponseArrived(const QNetworkReply& reply) {
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
    const int error = reply.error();
    if (error == QNetworkReply::NoError) return true;
    if (error == QNetworkReply::ProtocolInvalidOperationError) return true;  // HTTP 400
    const bool content = error > 200 && error < 300;
    const bool server = error > 400 && error < 500;
    return content || server;
}

}  // namespace

void SetStoredServiceAddress(const QString& address) {
    std::lock_guard lock(g_mutex);
    g_address = address;
}

QString StoredServiceAddress() {
    std::lock_guard lock(g_mutex);
    return g_address;
}

void AddServiceCaCertificates(const QList<QSslCertificate>& certificates) {
    std::lock_guard lock(g_mutex);
    g_extraCas += certificates;
}

void SetServiceTransferTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(g_mutex);
    g_transferTimeout = timeout;
}

bool RequestService(const HeaderList& headers, QString& reply, ServiceStop* stop) {
    const QUrl url(StoredServiceAddress(), QUrl::StrictMode);
    // Anything but https would send the install's identity in clear, or read a local file.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return false;

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kServiceUserAgent));
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    {
        std::lock_guard lock(g_mutex);
        request.setTransferTimeout(static_cast<int>(g_transferTimeout.count()));
    }
    const QList<QSslCertificate> extras = TrustedExtras();
    if (!extras.isEmpty()) {
        // Named in full: adding to the default list would stop the system's roots loading.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(QSslConfiguration::systemCaCertificates() + extras);
        request.setSslConfiguration(ssl);
    }

    // A fresh client per request, on this thread, discarded with everything it made.
    QNetworkAccessManager client;
    QNetworkReply* answer = client.get(request);
    QEventLoop loop;
    QObject::connect(answer, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that never ends would be held whole in memory until none is left. The buffer's
    // limit stops the reading at the cap, so that the sender waits until the abort cuts it off
    // instead of pushing on while the abort reaches the network thread.
    answer->setReadBufferSize(kMostReplyBytes + 1);
    bool tooLarge = false;
    QObject::connect(answer, &QNetworkReply::readyRead, answer, [answer, &tooLarge] {
        if (answer->bytesAvailable() <= kMostReplyBytes || tooLarge) return;
        tooLarge = true;
        answer->abort();
    });
    const bool attached = !stop || stop->Attach(answer);
    if (!attached) answer->abort();
    if (!answer->isFinished()) loop.exec();
    if (stop) stop->Detach();

    bool ok = false;
    if (!tooLarge && ResponseArrived(*answer) && !(stop && stop->Stopped())) {
        const QByteArray body = answer->readAll();
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(body);
        if (!utf8.hasError()) {
            reply = std::move(text);
            ok = true;
        }
    }
    delete answer;
    return ok;
}

}  // namespace ornifex
