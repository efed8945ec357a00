#pragma once
// The desktop's trash, as the freedesktop.org trash standard keeps it: the home trash for
// files on the home's file system, a .Trash-$uid folder at the top of any other. Nothing here
// ever deletes. Any thread.
#include <string>

namespace ornifex {

struct TTrashOutcome {
    bool ok = false;
    std::string error;  // why the file is still where it was, in one line
};

// Moves the file or link at path into the trash, with the entry that lets a file manager put it
// back. Not ok, with the file left in place, when no trash can take it.
TTrashOutcome MoveToTrash(const std::string& path);

}  // namespace ornifex
