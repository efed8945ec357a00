#include "engine/ToolCommandLine.h"

#include <cstddef>

namespace ornifex {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Appends the arguments found in text from pos on, following the C runtime's argument rules.
// A zero byte ends the line, as it would end the runtime's string.
void ParseArguments(const std::string& text, std::size_t pos, std::vector<std::string>& argv) {
    const std::size_t end = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
    for (;;) {
        while (pos < end && IsBlank(text[pos])) ++pos;
        if (pos >= end) return;
        std::string arg;
        bool inQuote = false;
        for (;;) {
            bool copy = true;
            std::size_t slashes = 0;
            while (pos < end && text[pos] == '\\') {
                ++pos;
                ++slashes;
            }
            if (pos < end && text[pos] == '"') {
                if (slashes % 2 == 0) {
                    if (inQuote && pos + 1 < end && text[pos + 1] == '"') {
                        ++pos;  // "" inside quotes: a literal quote, and the quotes go on
                    } else {
                        copy = false;
                        inQuote = !inQuote;
                    }
                }
                slashes /= 2;
            }
            arg.append(slashes, '\\');
            if (pos >= end || (!inQuote && IsBlank(text[pos]))) break;
            if (copy) arg += text[pos];
            ++pos;
        }
        argv.push_back(std::move(arg));
    }
}

}  // namespace

std::string QuoteArg(const std::string& path) {
    if (path.find('"') == std::string::npos && (path.empty() || path.back() != '\\')) return '"' + path + '"';
    std::string out = "\"";
    std::size_t slashes = 0;
    for (char c : path) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        if (c == '"') {
            out.append(slashes * 2 + 1, '\\');
        } else {
            out.append(slashes, '\\');
        }
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, '\\');
    out += '"';
    return out;
}

std::string EscapePercent(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

std::string BuildCommandLine(const std::string& tool, const std::string& params) {
    std::string line = '"' + tool + '"';
    if (!params.empty()) line += ' ' + params;
    return line;
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> argv;
    const std::size_t end =
        commandLine.find('\0') == std::string::npos ? commandLine.size() : commandLine.find('\0');
    std::size_t pos = 0;
    std::string program;
    if (pos < end && commandLine[pos] == '"') {
        ++pos;
        while (pos < end && commandLine[pos] != '"') program += commandLine[pos++];
        if (pos < end) ++pos;  // the closing quote
    } else {
        while (pos < end && !IsBlank(commandLine[pos])) program += commandLine[pos++];
    }
    argv.push_back(std::move(program));
    ParseArguments(commandLine.substr(0, end), pos, argv);
    return argv;
}

std::vector<std::string> SplitArguments(const std::string& params) {
    std::vector<std::string> argv;
    ParseArguments(params, 0, argv);
    return argv;
}

}  // namespace ornifex
