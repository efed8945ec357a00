#pragma once
// What the list and the batch know of one listed file. No toolkit.
#include <string>

namespace ornifex {

// One file-list row's record.
struct TFileInfo {
    std::string FileName;  // full path as offered to the list
    std::string Title;     // name without its folder
    std::string Format;    // format name, never empty for a listed file
    // The folder offered whose walk found it, as offered; "" for a file offered by itself.
    std::string Root = {};
};

}  // namespace ornifex
