#pragma once
// One GET to the maker's service, sent through the caller's network access manager and read once
// it has finished. Window thread only (the thread the manager lives on).
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <chrono>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace ornifex {

// Ordered (name, value) pairs; a later pair replaces an earlier one of the same name.
using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

inline constexpr char kServiceUserAgent[] = "Mozilla/5.0 (Windows NT 10.0; Win64; x64)";

// Far beyond any real reply (a few hundred bytes): a longer one is cut off and fails.
inline constexpr qint64 kMostReplyBytes = 1 << 20;

// Certificate authorities trusted for the service besides the system's: those added here and
// those in the PEM file named by $ORNIFEX_SERVICE_CA_FILE. Verification itself stays on.
void AddServiceCaCertificates(const QList<QSslCertificate>& certificates);

// Whether address is one the service is reached at: a strict https URL with a host. Anything else
// (a file, plain http) is never read or sent to.
bool IsServiceAddress(const QUrl& address);

// Starts the GET with its headers; the reply belongs to client and ends with its finished
// signal. A reply that grows past kMostReplyBytes is aborted there and then, which closes its
// connection. Null, with nothing sent, when address is not a service address.
QNetworkReply* SendServiceRequest(QNetworkAccessManager& client, const QString& address,
                                  const HeaderList& headers, std::chrono::milliseconds transferTimeout);

// The reply text of a finished request: a whole response arrived, whatever its HTTP status, and
// its body is valid UTF-8. Nothing for a transport, TLS, time-out or size failure, or an abort.
std::optional<QString> ServiceReplyText(QNetworkReply& reply);

}  // namespace ornifex
