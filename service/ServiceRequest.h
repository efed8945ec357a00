#pragma once
// One GET to the stored service address. Runs on a service thread (never the window thread:
// it waits for the network); the address and trust settings may be set from any thread.
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <chrono>
#include <utility>

namespace ornifex {

class ServiceStop;

// Ordered (name, value) pairs; a later pair replaces an earlier one of the same name.
using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

inline constexpr char kServiceUserAgent[] = "Mozilla/5.0 (Windows NT 10.0; Win64; x64)";

// The address every request goes to; empty until CheckUpdate stores one.
void SetStoredServiceAddress(const QString& address);
QString StoredServiceAddress();

// Certificate authorities trusted for the service besides the system's: those added here and
// those in the PEM file named by $ORNIFEX_SERVICE_CA_FILE. Verification itself stays on.
void AddServiceCaCertificates(const QList<QSslCertificate>& certificates);

// A transfer that makes no progress for this long fails (30 s unless changed).
void SetServiceTransferTimeout(std::chrono::milliseconds timeout);

// Sends the GET with its headers, to an https address only. True when a response arrived,
// whatever its HTTP status, and its body was valid UTF-8, which is then in reply; otherwise reply
// is left alone. stop, when given, ends the request early (and the result is false).
bool RequestService(const HeaderList& headers, QString& reply, ServiceStop* stop = nullptr);

}  // namespace ornifex
