#pragma once
// Input format detection: names a file's format from its first bytes, else its extension.
// Callable from any thread; keeps no state.
#include <string>

namespace ornifex {

// Returns the format name ("JPG", "PDF", "UltraHDR", ...) or "" when the file has none.
// Never throws.
std::string DetectFileFormat(const std::string& path);

// The ImageMagick coder that must read path when its format name came from its extension alone
// while the format is one its content would show ("PNG" for a .png file whose bytes are no PNG):
// without it ImageMagick picks whichever reader the bytes suit, SVG markup named .png included.
// "" when the bytes named the format, or the format is known by its extension only (SVG, TGA).
std::string ExtensionOnlyCoder(const std::string& path, const std::string& format);

// What a file that no reader took holds, to tell the user in plain words.
enum class TFileContent {
    Unknown,  // it could not be read
    Empty,
    Text,    // its start is well-formed UTF-8 without control characters but line breaks and tabs
    Binary,  // anything else
};
TFileContent ContentOf(const std::string& path);

}  // namespace ornifex
