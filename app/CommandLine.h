#pragma once
// The program's command line: the program, "/auto", an output format, then files or folders.
// No toolkit here.
#include <string>
#include <vector>

namespace ornifex {

struct TCommandLine {
    bool AutoMode = false;
    std::string Format;              // as typed; not checked against the five output formats
    std::vector<std::string> Paths;  // in the order they are offered: the last argument first
};

// args[0] is the program. Anything but the automatic form gives AutoMode false and nothing else.
// Relative paths are made absolute against currentFolder: the tools run in their own folder,
// where a relative name would name another file.
TCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& currentFolder);

}  // namespace ornifex
