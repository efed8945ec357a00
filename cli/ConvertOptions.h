#pragma once
// The command line of ornifex-convert. No toolkit here; pure functions.
#include <string>
#include <vector>

#include "engine/OutputFormats.h"

namespace ornifex {

struct TConvertOptions {
    const TOutputFormat* Format = nullptr;  // the row -f named; nullptr until one is given
    std::string Output;                     // "" = beside each source
    bool KeepFolders = false;
    int Width = 0;  // 0 = no scaling
    int Quality = 75;
    int Jobs = 0;  // 0 = automatic
    bool Json = false;
    bool StripMetadata = false;
    bool Help = false;
    bool Version = false;
    std::vector<std::string> Paths;
};

struct TParsedOptions {
    bool Ok = false;
    std::string Error;  // one line, for a usage error
    TConvertOptions Options;
};

// args without the program name. --help and --version need nothing else.
TParsedOptions ParseConvertOptions(const std::vector<std::string>& args);

// The --help text.
std::string ConvertUsage();

}  // namespace ornifex
