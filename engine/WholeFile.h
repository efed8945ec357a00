#pragma once
// Replacing a small file's bytes so that a reader never sees half of it. Any thread.
#include <sys/types.h>

#include <string>

namespace ornifex {

// Writes text beside path, syncs it and renames it over path, so a full disk or a crash leaves
// the old file whole. The file gets mode. 0, or the system's error (nothing is left beside path).
int WriteFileWhole(const std::string& path, const std::string& text, mode_t mode);

}  // namespace ornifex
