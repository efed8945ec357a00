#include "service/InstallId.h"

#include <QDateTime>
#include <QRandomGenerator>

#include "settings/Config.h"

namespace ornifex {
namespace {

QString Hex(quint32 value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString NewInstallId() {
    QRandomGenerator* random = QRandomGenerator::global();
    QString id = Hex(random->bounded(2147483647u), 8);
    id += QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd"));
    id += Hex(random->bounded(65535u), 4);
    id += QDateTime::currentDateTime().toString(QStringLiteral("HHmmss"));
    id += Hex(random->bounded(2147483647u), 8);
    return id;
}

QString InstallId() {
    TConfig store(SettingSpec(TSetting::InstallId).Place);
    if (!store.Readable()) return {};
    // A refused write leaves the value absent, which reads as empty.
    if (!store.Contains(TSetting::InstallId)) store.Write(TSetting::InstallId, NewInstallId());
    return store.Read(TSetting::InstallId).toString();
}

}  // namespace ornifex
