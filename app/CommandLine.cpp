#include "app/CommandLine.h"

namespace ornifex {

namespace {

std::string MakeAbsolute(const std::string& path, const std::string& currentFolder) {
    if (path.empty() || path.front() == '/' || currentFolder.empty()) return path;
    if (currentFolder.back() == '/') return currentFolder + path;
    return currentFolder + '/' + path;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& currentFolder) {
    TCommandLine result;
    if (args.size() <= 3 || args[1] != "/auto") return result;
    result.AutoMode = true;
    result.Format = args[2];
    for (std::size_t i = args.size() - 1; i >= 3; --i)
        result.Paths.push_back(MakeAbsolute(args[i], currentFolder));
    return result;
}

}  // namespace ornifex
