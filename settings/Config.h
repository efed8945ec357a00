#pragma once
// Per-user settings store. Window thread only. One TConfig per load or per write.
#include <QString>
#include <memory>

class QSettings;

namespace ornifex {

class TConfig {
public:
    // path is "Morvane\\Ornifex" (or with '/'): organisation, then application.
    explicit TConfig(const QString& path);
    ~TConfig();
    TConfig(const TConfig&) = delete;
    TConfig& operator=(const TConfig&) = delete;

    // Absent value or one of another type: Default.
    int ReadInteger(const QString& name, int defaultValue);
    bool ReadBoolean(const QString& name, bool defaultValue);
    QString ReadString(const QString& name, const QString& defaultValue);

    // Never raise; a refused write is dropped. Return value.
    int WriteInteger(const QString& name, int value);
    bool WriteBoolean(const QString& name, bool value);
    QString WriteString(const QString& name, const QString& value);

private:
    std::unique_ptr<QSettings> FReg;
};

}  // namespace ornifex
