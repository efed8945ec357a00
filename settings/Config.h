#pragma once
// Per-user settings store. Window thread only. One TConfig per load or per write.
//
// QSettings in its native format: the registry under HKEY_CURRENT_USER\Software\<path> on
// Windows, $XDG_CONFIG_HOME/<organisation>/<application>.conf on Linux. Integers and Booleans are
// stored as numbers, strings as strings. Nothing here throws to its caller.
#include <QString>
#include <memory>

class QSettings;
class QVariant;

namespace ornifex {

class TConfig {
public:
    // path is "Morvane\\Ornifex" (or with '/'): organisation, then application. The key (the
    // file on Linux) is created when missing; a failure to create it is not reported.
    explicit TConfig(const QString& path);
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

private:
    void Write(const QString& name, const QVariant& stored);

    std::unique_ptr<QSettings> FReg;
};

}  // namespace ornifex
