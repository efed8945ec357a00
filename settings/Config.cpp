#include "settings/Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <optional>

#include "settings/SettingsKeys.h"

namespace ornifex {
namespace {

// QSettings gives numbers back as strings from a settings file and as numbers from the Windows
// registry.
std::optional<qint64> ReadNumber(const QVariant& value) {
    bool ok = false;
    qint64 number = 0;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            number = value.toLongLong(&ok);
            break;
        case QMetaType::QString:
            number = value.toString().toLongLong(&ok, 10);
            break;
        default:
            break;
    }
    if (!ok) return std::nullopt;
    return number;
}

std::optional<int> ReadInt32(const QVariant& value) {
    const std::optional<qint64> number = ReadNumber(value);
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

// QSettings keeps a refused change pending in its per-process cache of the file, where a later
// TConfig of the run would read it and a later write would store it; so refused writes are not
// started at all. Opening creates a missing file, as the write itself would.
bool CanWrite(const QString& file) {
    QFile probe(file);
    if (!probe.open(QIODevice::ReadWrite)) return false;
    probe.close();
    return QFileInfo(QFileInfo(file).absolutePath()).isWritable();
}

}  // namespace

QString ExistingFolderFor(const QString& path) {
    if (QDir::isAbsolutePath(path)) {
        // Up from the folder itself until one exists; the root always does.
        for (QDir dir(QDir::cleanPath(path)); !dir.isRoot(); dir.setPath(QFileInfo(dir.path()).path()))
            if (QFileInfo(dir.path()).isDir()) return dir.path();
    }
    return QDir::homePath();
}

QString DefaultSavePath(const QString& desktopFolder) {
    QString folder = desktopFolder;
    const QChar separator = QDir::separator();
    while (folder.endsWith(u'/') || folder.endsWith(separator)) folder.chop(1);
    return folder + separator + QStringLiteral("Ornifex");
}

TConfig::TConfig(const QString& path) {
    try {
        QStringList parts = QString(path).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
        const QString organisation = parts.isEmpty() ? QString() : parts.takeFirst();
        const QString application = parts.join(u'/');
        FReg = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation,
                                           application);
        // No fallbacks: the organisation's own settings (which holds VUID) and the
        // system-wide files must not fill in values.
        FReg->setFallbacksEnabled(false);
        // The settings file exists after the first start even before anything is written. It is
        // created empty (never truncated); a blocked path stays as it is.
        const QString file = FReg->fileName();
        if (!QFileInfo::exists(file) && QDir().mkpath(QFileInfo(file).absolutePath())) {
            QFile created(file);
            if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) created.close();
        }
    } catch (...) {
        FReg.reset();
    }
}

TConfig::TConfig(TSettingPlace place)
    : TConfig(QString::fromLatin1(place == TSettingPlace::Maker ? kMakerPath : kSettingsPath)) {}

TConfig::~TConfig() = default;

int TConfig::ReadInteger(const QString& name, int defaultValue) {
    try {
        if (!FReg) return defaultValue;
        return ReadInt32(FReg->value(name)).value_or(defaultValue);
    } catch (...) {
        return defaultValue;
    }
}

bool TConfig::ReadBoolean(const QString& name, bool defaultValue) {
    try {
        if (!FReg) return defaultValue;
        const std::optional<int> number = ReadInt32(FReg->value(name));
        return number ? *number != 0 : defaultValue;
    } catch (...) {
        return defaultValue;
    }
}

QString TConfig::ReadString(const QString& name, const QString& defaultValue) {
    try {
        if (!FReg) return defaultValue;
        const QVariant value = FReg->value(name);
        return value.typeId() == QMetaType::QString ? value.toString() : defaultValue;
    } catch (...) {
        return defaultValue;
    }
}

void TConfig::Store(const QString& name, const QVariant& stored) {
    try {
        if (!FReg) return;
        if (!CanWrite(FReg->fileName())) return;
        const bool clean = FReg->status() == QSettings::NoError;
        const QVariant before = FReg->value(name);
        FReg->setValue(name, stored);
        FReg->sync();
        // Refused after all (a full disk, say): put the old value back in the cache's pending place.
        if (clean && FReg->status() != QSettings::NoError) {
            if (before.isValid())
                FReg->setValue(name, before);
            else
                FReg->remove(name);
        }
    } catch (...) {
    }
}

int TConfig::WriteInteger(const QString& name, int value) {
    Store(name, QVariant(value));
    return value;
}

bool TConfig::WriteBoolean(const QString& name, bool value) {
    Store(name, QVariant(value ? 1 : 0));
    return value;
}

QString TConfig::WriteString(const QString& name, const QString& value) {
    Store(name, QVariant(value));
    return value;
}

QVariant TConfig::Read(TSetting key, const QVariant& computedDefault) {
    const TSettingSpec& spec = SettingSpec(key);
    const QString name = QString::fromLatin1(spec.Name);
    switch (spec.Type) {
        case TSettingType::Integer: {
            const int value = ReadInteger(name, spec.NumberDefault);
            return spec.Range ? std::clamp(value, spec.Range->Least, spec.Range->Most) : value;
        }
        case TSettingType::Boolean:
            return ReadBoolean(name, spec.NumberDefault != 0);
        case TSettingType::String:
            return ReadString(
                name, spec.TextDefault ? QString::fromUtf8(spec.TextDefault) : computedDefault.toString());
    }
    return {};
}

void TConfig::Write(TSetting key, const QVariant& value) {
    const TSettingSpec& spec = SettingSpec(key);
    const QString name = QString::fromLatin1(spec.Name);
    switch (spec.Type) {
        case TSettingType::Integer:
            WriteInteger(name, value.toInt());
            break;
        case TSettingType::Boolean:
            WriteBoolean(name, value.toBool());
            break;
        case TSettingType::String:
            WriteString(name, value.toString());
            break;
    }
}

bool TConfig::Contains(TSetting key) const {
    try {
        return FReg && FReg->contains(SettingName(key));
    } catch (...) {
        return false;
    }
}

bool TConfig::Readable() const { return FReg && FReg->status() == QSettings::NoError; }

}  // namespace ornifex
