#pragma once
// The per-user installation identity sent with every service request, stored as the setting
// TSetting::InstallId ("VUID" under the maker's key, $XDG_CONFIG_HOME/Morvane.conf on Linux). Any
// thread.
#include <QString>

namespace ornifex {

// The stored identity, made and stored first when the user has none; empty when the settings
// cannot be read or the new identity cannot be stored. A stored value is returned as it stands.
QString InstallId();

// A fresh identity of 32 characters: 8 hex digits, "yymmdd", 4 hex digits, "hhnnss", 8 hex digits
// (hex digits upper case; the random numbers below 2^31 - 1 and 2^16 - 1).
QString NewInstallId();

}  // namespace ornifex
