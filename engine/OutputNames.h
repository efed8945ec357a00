#pragma once
// Output names made from a pattern: {name} the source's name without its extension, {n} its place
// in the list from 1 (zero-padded to the width of the count), {date} the day it was taken (EXIF,
// else its modification time) as YYYY-MM-DD, {folder} the name of its folder. Any thread.
#include <string>

#include "engine/RasterConversion.h"

namespace ornifex {

// Why pattern cannot name a file (a folder delimiter, an unknown token, an empty name, "." or
// ".."), in one line; "" when it can.
std::string NamePatternError(const std::string& pattern);

// The output's name without its extension for the source at path: the pattern's, or without one
// the source's own. A pattern that would give "", "." or ".." (a token empty for this source) gives
// the source's own name instead.
std::string PatternedBase(const ConvertSettings& settings, const std::string& path);

// The name a document's page is reserved under: the document's patterned name with "-001" and so on.
std::string PageNamePath(const ConvertSettings& settings, const std::string& documentPath, int page);

}  // namespace ornifex
