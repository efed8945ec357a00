#pragma once
// Reading what Ghostscript printed when it drew nothing. Pure functions; callable from any thread.
#include <string>

namespace ornifex {

// Ghostscript's line saying the document opens only with a password, without its "****" mark
// ("This file requires a password for access."); "" when it said no such thing.
std::string PasswordLine(const std::string& output);

}  // namespace ornifex
