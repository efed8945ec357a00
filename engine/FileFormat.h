#pragma once
// Input format detection: names a file's format from its first bytes, else its extension.
// Callable from any thread; keeps no state.
#include <string>

namespace ornifex {

// One file-list row's record.
struct TFileInfo {
    std::string FileName;  // full path as offered to the list
    std::string Title;     // name without its folder
    std::string Format;    // format name, never empty for a listed file
};

// The name after the path's last '/' (a TFileInfo's Title).
std::string FileTitle(const std::string& path);

// Returns the format name ("JPG", "PDF", "UltraHDR", ...) or "" when the file has none.
// Never throws.
std::string DetectFileFormat(const std::string& path);

}  // namespace ornifex
