#pragma once
// Windows-style command lines: putting paths into a parameter string safely, and splitting such a
// string into an argument vector the way the Microsoft C runtime (2008 and later) does.
// Pure functions; callable from any thread.
#include <string>
#include <vector>

namespace ornifex {

// One path as one argument. A path without '"' and without trailing backslashes comes back as
// exactly "path"; otherwise backslashes before a '"' are doubled, the '"' is written \" and
// trailing backslashes are doubled before the closing quote, so no name can add, drop or change
// an argument.
std::string QuoteArg(const std::string& path);

// Every '%' written "%%", for names a tool would treat as a printf-style template.
std::string EscapePercent(const std::string& text);

// The full command line a tool is started with: the quoted tool, then " " and params when
// params is not empty. params is used unchanged.
std::string BuildCommandLine(const std::string& tool, const std::string& params);

// Splits a whole command line: the program name first (its own rule: up to the closing quote
// when it starts with one, else up to the first blank; no escapes), then the arguments.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Splits text that holds arguments only (what follows the program name).
std::vector<std::string> SplitArguments(const std::string& params);

}  // namespace ornifex
