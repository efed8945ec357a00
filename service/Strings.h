#pragma once
// Scanning the service's compact JSON-shaped reply. No toolkit here; UTF-8 in and out.
#include <string>

namespace ornifex {

std::string TextBetween(const std::string& source, const std::string& startMarker, const std::string& endMarker);
std::string JsonUnescape(const std::string& value);

}  // namespace ornifex
