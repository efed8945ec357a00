#pragma once
// The window state's settings store: the user's settings file, through TConfig. Window thread only.
#include "appcore/WindowState.h"

namespace ornifex {

class TConfigStore final : public ISettingsStore {
public:
    int ReadInteger(TSetting key) override;
    bool ReadBoolean(TSetting key) override;
    std::string ReadText(TSetting key, const std::string& fallback) override;
    void WriteInteger(TSetting key, int value) override;
    void WriteBoolean(TSetting key, bool value) override;
    void WriteText(TSetting key, const std::string& value) override;
};

}  // namespace ornifex
