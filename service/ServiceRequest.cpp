#include "service/ServiceRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QUrl>

namespace ornifex {
namespace {

QList<QSslCertificate>& ExtraCas() {
    static QList<QSslCertificate> cas;
    return cas;
}

QList<QSslCertificate> TrustedExtras() {
    QList<QSslCertificate> cas = ExtraCas();
    const QString file = qEnvironmentVariable("ORNIFEX_SERVICE_CA_FILE");
    if (!file.isEmpty()) cas += QSslCertificate::fromPath(file, QSsl::Pem);
    return cas;
}

// Whether the reply ended with a whole response: HTTP error statuses are responses too, while
// transport, TLS, proxy and framing failures and aborts are not.
bool ResponseArrived(const QNetworkReply& reply) {
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
    const int error = reply.error();
    if (error == QNetworkReply::NoError) return true;
    if (error == QNetworkReply::ProtocolInvalidOperationError) return true;  // HTTP 400
    const bool content = error > 200 && error < 300;
    const bool server = error > 400 && error < 500;
    return content || server;
}

// A reply without end would otherwise be held whole in memory until none is left. The abort
// closes the connection at once, so the server is not read on either.
void CapReplySize(QNetworkReply* reply) {
    // Keeps the network thread from running far ahead of the cap before the abort reaches it.
    reply->setReadBufferSize(kMostReplyBytes + 1);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > kMostReplyBytes) reply->abort();
    });
}

}  // namespace

void AddServiceCaCertificates(const QList<QSslCertificate>& certificates) { ExtraCas() += certificates; }

bool IsServiceAddress(const QUrl& address) {
    // Anything but https would send the install's identity in clear, or read a local file.
    return address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty();
}

QNetworkReply* SendServiceRequest(QNetworkAccessManager& client, const QString& address,
                                  const HeaderList& headers, std::chrono::milliseconds transferTimeout) {
    const QUrl url(address, QUrl::StrictMode);
    if (!IsServiceAddress(url)) return nullptr;

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kServiceUserAgent));
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    request.setTransferTimeout(static_cast<int>(transferTimeout.count()));
    // Each request carries only its own headers, as from a fresh client: the manager is shared by
    // the check and the hold command, and a cookie from one reply must not ride on the next request.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    const QList<QSslCertificate> extras = TrustedExtras();
    if (!extras.isEmpty()) {
        // Named in full: adding to the default list would stop the system's roots loading.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(QSslConfiguration::systemCaCertificates() + extras);
        request.setSslConfiguration(ssl);
    }

    QNetworkReply* reply = client.get(request);
    CapReplySize(reply);
    return reply;
}

std::optional<QString> ServiceReplyText(QNetworkReply& reply) {
    if (!ResponseArrived(reply)) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(reply.readAll());
    if (utf8.hasError()) return std::nullopt;
    return text;
}

}  // namespace ornifex
