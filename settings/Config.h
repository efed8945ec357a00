#pragma once
// Per-user settings store. One TConfig per load or per write, used on the thread that made it (the
// window's, the installation's identity included).
//
// QSettings in its native format: $XDG_CONFIG_HOME/<organisation>/<application>.conf
// ($XDG_CONFIG_HOME/<organisation>.conf for a path of one part). Integers and Booleans are stored
// as numbers, strings as strings. Nothing here throws to its caller.
#include <QString>
#include <QVariant>
#include <memory>

#include "settings/SettingsKeys.h"

class QSettings;

namespace ornifex {

class TConfig {
public:
    // path is "Morvane\\Ornifex" (or with '/'): organisation, then application. The key (the
    // file on Linux) is created when missing; a failure to create it is not reported.
    explicit TConfig(const QString& path);
    // The store that holds the settings of place.
    explicit TConfig(TSettingPlace place = TSettingPlace::Program);
    ~TConfig();
    TConfig(const TConfig&) = delete;
    TConfig& operator=(const TConfig&) = delete;

    // Absent value or one of another type: Default. An absent value is not created.
    // A Boolean is a number; any non-zero number reads true.
    int ReadInteger(const QString& name, int defaultValue);
    bool ReadBoolean(const QString& name, bool defaultValue);
    QString ReadString(const QString& name, const QString& defaultValue);

    // Never raise; a refused write is dropped and leaves the stored value as it was. Return value.
    int WriteInteger(const QString& name, int value);
    bool WriteBoolean(const QString& name, bool value);
    QString WriteString(const QString& name, const QString& value);

    // A setting of the table, read and written as its row says; the TConfig is of the row's place.
    // Read gives an int, a bool or a QString: the stored value, an integer brought into its range;
    // the default when absent or of another type (computedDefault where the row's is computed).
    // Write stores value as it is, also outside the range: a box being typed in stores its text as
    // it reads.
    QVariant Read(TSetting key, const QVariant& computedDefault = QVariant());
    void Write(TSetting key, const QVariant& value);
    bool Contains(TSetting key) const;

    // False when the store could not be opened or its contents could not be read.
    bool Readable() const;

private:
    void Store(const QString& name, const QVariant& stored);

    std::unique_ptr<QSettings> FReg;
};

}  // namespace ornifex
