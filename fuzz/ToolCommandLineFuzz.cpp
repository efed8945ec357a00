// Quoting and splitting must be exact inverses: whatever a name holds (quotes, backslashes, blanks,
// tabs, any byte but NUL, which ends a command line), it comes back as one argument, unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ToolCommandLine.h"

namespace {

void Expect(const std::vector<std::string>& got, const std::vector<std::string>& want,
            const std::string& line) {
    if (got == want) return;
    std::fprintf(stderr, "split of [%s] gave %zu arguments, expected %zu:\n", line.c_str(), got.size(),
                 want.size());
    for (const std::string& arg : got) std::fprintf(stderr, "  [%s]\n", arg.c_str());
    std::abort();
}

std::string Without(std::string text, const std::string& bytes) {
    std::erase_if(text, [&](char c) { return bytes.find(c) != std::string::npos; });
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string arg =
        Without(std::string(reinterpret_cast<const char*>(data), size), std::string(1, '\0'));

    const std::string quoted = ornifex::QuoteArg(arg);
    Expect(ornifex::SplitArguments(quoted), {arg}, quoted);

    // Two names side by side: neither may run into the other, wherever the input is cut.
    const std::string first = arg.substr(0, arg.size() / 2);
    const std::string second = arg.substr(arg.size() / 2);
    const std::string pair = ornifex::QuoteArg(first) + " " + ornifex::QuoteArg(second);
    Expect(ornifex::SplitArguments(pair), {first, second}, pair);

    // The program name has a rule of its own (no escapes), so a tool path is one without quotes.
    for (const std::string& tool : {std::string("/usr/bin/gs"), std::string("/opt/My Tools/magick"),
                                    Without(second, std::string("\"\0", 2))}) {
        const std::string line = ornifex::BuildCommandLine(tool, quoted);
        Expect(ornifex::SplitCommandLine(line), {tool, arg}, line);
    }
    return 0;
}
