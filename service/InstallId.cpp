#include "service/InstallId.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSettings>
#include <memory>

namespace ornifex {
namespace {

constexpr char kKey[] = "VUID";

std::unique_ptr<QSettings> MakersSettings() {
#ifdef Q_OS_WIN
    // The organisation-only form would add a sub-key; the identity sits on the key itself.
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane"),
                                       QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Morvane"));
#endif
}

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
    auto settings = MakersSettings();
    if (settings->status() != QSettings::NoError) return {};
    if (!settings->contains(kKey)) {
        settings->setValue(kKey, NewInstallId());
        settings->sync();
        if (settings->status() != QSettings::NoError) return {};
    }
    return settings->value(kKey).toString();
}

}  // namespace ornifex
