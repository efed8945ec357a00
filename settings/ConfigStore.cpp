#include "settings/ConfigStore.h"

#include "settings/Config.h"

namespace ornifex {

// One TConfig for each value, of the store the row names.

int TConfigStore::ReadInteger(TSetting key) { return TConfig(SettingSpec(key).Place).Read(key).toInt(); }

bool TConfigStore::ReadBoolean(TSetting key) { return TConfig(SettingSpec(key).Place).Read(key).toBool(); }

std::string TConfigStore::ReadText(TSetting key, const std::string& fallback) {
    return TConfig(SettingSpec(key).Place)
        .Read(key, QString::fromStdString(fallback))
        .toString()
        .toStdString();
}

void TConfigStore::WriteInteger(TSetting key, int value) {
    TConfig(SettingSpec(key).Place).Write(key, value);
}

void TConfigStore::WriteBoolean(TSetting key, bool value) {
    TConfig(SettingSpec(key).Place).Write(key, value);
}

void TConfigStore::WriteText(TSetting key, const std::string& value) {
    TConfig(SettingSpec(key).Place).Write(key, QString::fromStdString(value));
}

}  // namespace ornifex
