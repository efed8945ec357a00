#include "cli/ConvertOptions.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "engine/OutputFormats.h"
#include "engine/Text.h"

namespace ornifex {

namespace {

// Digits only, within [least, most].
std::optional<int> Number(const std::string& text, int least, int most) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < least || value > most) return std::nullopt;
    return value;
}

struct TOption {
    const char* longName;
    char shortName;
    bool takesValue;
};

constexpr TOption kOptions[] = {
    {"format", 'f', true},        {"output", 'o', true},      {"width", 'w', true}, {"quality", 'q', true},
    {"jobs", 'j', true},          {"keep-folders", 0, false}, {"json", 0, false},   {"help", 'h', false},
    {"strip-metadata", 0, false}, {"version", 0, false},
};

const TOption* FindLong(const std::string& name) {
    for (const TOption& option : kOptions)
        if (name == option.longName) return &option;
    return nullptr;
}

const TOption* FindShort(char name) {
    for (const TOption& option : kOptions)
        if (option.shortName != 0 && name == option.shortName) return &option;
    return nullptr;
}

// Applies one option; "" when it took, else the usage error.
std::string Apply(const TOption& option, const std::string& value, TConvertOptions& options) {
    const std::string name = option.longName;
    if (name == "format") {
        // Its name or the other name people type for it ("jpeg"), in any case.
        const TOutputFormat* format = OutputFormatTyped(value);
        if (!format) return "unknown format '" + value + "' (" + OutputFormatList() + ")";
        options.Format = format;
    } else if (name == "output") {
        if (value.empty()) return "--output needs a folder";
        options.Output = value;
    } else if (name == "width") {
        const auto width = Number(value, 1, 100000);
        if (!width) return "--width takes a number of pixels from 1 to 100000, not '" + value + "'";
        options.Width = *width;
    } else if (name == "quality") {
        const auto quality = Number(value, 1, 100);
        if (!quality) return "--quality takes a number from 1 to 100, not '" + value + "'";
        options.Quality = *quality;
    } else if (name == "jobs") {
        const auto jobs = Number(value, 0, 64);
        if (!jobs) return "--jobs takes a number from 0 (automatic) to 64, not '" + value + "'";
        options.Jobs = *jobs;
    } else if (name == "keep-folders") {
        options.KeepFolders = true;
    } else if (name == "json") {
        options.Json = true;
    } else if (name == "strip-metadata") {
        options.StripMetadata = true;
    } else if (name == "help") {
        options.Help = true;
    } else if (name == "version") {
        options.Version = true;
    }
    return {};
}

}  // namespace

TParsedOptions ParseConvertOptions(const std::vector<std::string>& args) {
    TParsedOptions parsed;
    TConvertOptions& options = parsed.Options;
    const auto fail = [&](const std::string& error) {
        parsed.Error = error;
        return parsed;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.Paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const TOption* option = nullptr;
        std::optional<std::string> value;
        if (arg[1] == '-') {
            const std::size_t equals = arg.find('=');
            const std::string name =
                arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            option = FindLong(name);
            if (!option) return fail("unknown option '--" + name + "'");
            if (equals != std::string::npos) {
                if (!option->takesValue) return fail("--" + name + " takes no value");
                value = arg.substr(equals + 1);
            }
        } else {
            option = FindShort(arg[1]);
            if (!option) return fail("unknown option '" + arg.substr(0, 2) + "'");
            if (arg.size() > 2) {
                if (!option->takesValue) return fail("unknown option '" + arg + "'");
                value = arg.substr(2);
            }
        }
        if (option->takesValue && !value) {
            if (i + 1 >= args.size()) return fail("--" + std::string(option->longName) + " needs a value");
            value = args[++i];
        }
        const std::string error = Apply(*option, value.value_or(std::string()), options);
        if (!error.empty()) return fail(error);
    }
    if (options.Help || options.Version) {
        parsed.Ok = true;
        return parsed;
    }
    if (!options.Format) return fail("the output format is missing (-f " + OutputFormatList() + ")");
    if (options.Paths.empty()) return fail("no files or folders to convert");
    if (options.KeepFolders && options.Output.empty()) return fail("--keep-folders needs --output");
    parsed.Ok = true;
    return parsed;
}

std::string ConvertUsage() {
    return R"(Usage: ornifex-convert -f FORMAT [options] PATH...
Converts images, PDF and Illustrator documents into one format. Folders are
walked; outputs go beside each source unless --output is given, and never
overwrite a file: a taken name becomes "name (1).ext".

  -f, --format FORMAT  )" +
           OutputFormatList() + R"( (any case); required
  -o, --output DIR     put every output in DIR, created when missing
      --keep-folders   with --output: recreate each folder argument's
                       sub-folders under DIR/<folder name>/
  -w, --width PX       scale to this width (1 to 100000)
  -q, --quality N      1 to 100 (default 75)
  -j, --jobs N         conversions at once (default 0: one per core, as
                       memory allows)
      --strip-metadata remove EXIF, XMP and IPTC (the place a photo was taken
                       among them) from every output; the colour profile stays
      --json           one JSON object per source on standard output:
                       {"source", "ok", "outputs", "reason"}, with
                       "stopped" for a source an interruption kept back
  -h, --help           this text
      --version        the program's version
      --               ends the options

Exit status: 0 every source converted, 1 at least one failed, 2 usage error,
130 interrupted (SIGINT or SIGTERM: tools end at once, nothing half-written
remains, and standard error tells how many sources were not converted).

Example: ornifex-convert -f webp -q 90 -o ~/web --keep-folders ~/Pictures/trip
)";
}

}  // namespace ornifex
