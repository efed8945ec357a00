#pragma once
// Modification times carried from a source to what was made of it. Callable from any thread.
#include <string>

namespace ornifex {

// Gives the file at to the modification time of the file at from, links not followed; false when
// either cannot be reached (then to is left as it is).
bool CopyModificationTime(const std::string& from, const std::string& to);

}  // namespace ornifex
