#include "cli/ConvertOptions.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "engine/OutputFormats.h"
#include "engine/OutputNames.h"
#include "engine/OutputSupport.h"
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
    {"format", 'f', true},
    {"output", 'o', true},
    {"width", 'w', true},
    {"quality", 'q', true},
    {"jobs", 'j', true},
    {"keep-folders", 0, false},
    {"json", 0, false},
    {"help", 'h', false},
    {"strip-metadata", 0, false},
    {"version", 0, false},
    {"height", 0, true},
    {"fit", 0, true},
    {"keep-date", 0, false},
    {"quiet", 0, false},
    {"verbose", 'v', false},
    {"dry-run", 0, false},
    {"files-from", 0, true},
    {"name", 0, true},
    {"if-exists", 0, true},
    {"replace-originals", 0, false},
    {"null", '0', false},
    {"long-edge", 0, true},
    {"scale", 0, true},
    {"no-enlarge", 0, false},
    {"dpi", 0, true},
    {"preset", 0, true},
    {"save-preset", 0, true},
    {"delete-preset", 0, true},
    {"list-presets", 0, false},
    {"watch", 0, true},
};

// "WxH", each side a number of pixels.
std::optional<std::pair<int, int>> Box(const std::string& text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const auto width = Number(text.substr(0, x), 1, 100000);
    const auto height = Number(text.substr(x + 1), 1, 100000);
    if (!width || !height) return std::nullopt;
    return std::make_pair(*width, *height);
}

int SizeModesGiven(const TConvertOptions& options) {
    return (options.Width > 0) + (options.Height > 0) + (options.FitWidth > 0) + (options.LongEdge > 0) +
           (options.Scale > 0);
}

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
        if (!CanWrite(*format))
            return LowerAscii(std::string(format->Name)) + " cannot be written here: install " +
                   MissingEncoderText(*format);
        options.Format = format;
    } else if (name == "output") {
        if (value.empty()) return "--output needs a folder";
        options.Output = value;
    } else if (name == "width") {
        const auto width = Number(value, 1, 100000);
        if (!width) return "--width takes a number of pixels from 1 to 100000, not '" + value + "'";
        options.Width = *width;
    } else if (name == "height" || name == "long-edge") {
        const auto pixels = Number(value, 1, 100000);
        if (!pixels) return "--" + name + " takes a number of pixels from 1 to 100000, not '" + value + "'";
        (name == "height" ? options.Height : options.LongEdge) = *pixels;
    } else if (name == "fit") {
        const auto box = Box(value);
        if (!box) return "--fit takes a box WIDTHxHEIGHT in pixels (1 to 100000 each), not '" + value + "'";
        options.FitWidth = box->first;
        options.FitHeight = box->second;
    } else if (name == "scale") {
        const auto scale = Number(value, 1, 1000);
        if (!scale) return "--scale takes a percentage from 1 to 1000, not '" + value + "'";
        options.Scale = *scale;
    } else if (name == "no-enlarge") {
        options.NoEnlarge = true;
    } else if (name == "dpi") {
        // Pages are drawn at 384 dots per inch and scaled from there; more would only enlarge them.
        const auto dpi = Number(value, 10, 384);
        if (!dpi) return "--dpi takes a number of dots per inch from 10 to 384, not '" + value + "'";
        options.Dpi = *dpi;
    } else if (name == "quality") {
        const auto quality = Number(value, 1, 100);
        if (!quality) return "--quality takes a number from 1 to 100, not '" + value + "'";
        options.Quality = *quality;
    } else if (name == "jobs") {
        const auto jobs = Number(value, 0, 64);
        if (!jobs) return "--jobs takes a number from 0 (automatic) to 64, not '" + value + "'";
        options.Jobs = *jobs;
    } else if (name == "if-exists") {
        if (value == "number")
            options.IfExists = TNameClash::Number;
        else if (value == "skip")
            options.IfExists = TNameClash::Skip;
        else if (value == "replace")
            options.IfExists = TNameClash::Replace;
        else
            return "--if-exists takes number, skip or replace, not '" + value + "'";
    } else if (name == "replace-originals") {
        options.ReplaceOriginals = true;
    } else if (name == "name") {
        if (const std::string error = NamePatternError(value); !error.empty()) return error;
        options.Name = value;
    } else if (name == "keep-date") {
        options.KeepDate = true;
    } else if (name == "quiet") {
        options.Quiet = true;
    } else if (name == "verbose") {
        options.Verbose = true;
    } else if (name == "dry-run") {
        options.DryRun = true;
    } else if (name == "watch") {
        if (value.empty()) return "--watch needs a folder";
        options.Watch = value;
    } else if (name == "files-from") {
        if (value.empty()) return "--files-from needs a file, or - for standard input";
        options.FilesFrom = value;
    } else if (name == "null") {
        options.NullSeparated = true;
    } else if (name == "keep-folders") {
        options.KeepFolders = true;
    } else if (name == "json") {
        options.Json = true;
    } else if (name == "strip-metadata") {
        options.StripMetadata = true;
    } else if (name == "preset" || name == "save-preset" || name == "delete-preset") {
        if (value.empty()) return "--" + name + " needs a preset's name";
        (name == "preset"        ? options.Preset
         : name == "save-preset" ? options.SavePreset
                                 : options.DeletePreset) = value;
    } else if (name == "list-presets") {
        options.ListPresets = true;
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
        if (std::find(options.Given.begin(), options.Given.end(), option->longName) == options.Given.end())
            options.Given.push_back(option->longName);
    }
    if (options.Help || options.Version) {
        parsed.Ok = true;
        return parsed;
    }
    if (options.ListPresets || !options.DeletePreset.empty()) {
        const std::string alone = options.ListPresets ? "--list-presets" : "--delete-preset";
        if (options.Given.size() > 1 || !options.Paths.empty()) return fail(alone + " takes nothing else");
        parsed.Ok = true;
        return parsed;
    }
    if (options.Preset.empty() && options.SavePreset.empty()) {
        if (const std::string error = CheckConvertOptions(options); !error.empty()) return fail(error);
    }
    parsed.Ok = true;
    return parsed;
}

std::string CheckConvertOptions(const TConvertOptions& options) {
    if (!options.Format) return "the output format is missing (-f " + OutputFormatList() + ")";
    if (!options.Watch.empty()) {
        if (!options.Paths.empty() || !options.FilesFrom.empty())
            return "--watch converts what lands in its folder: it takes no other paths";
        if (options.DryRun) return "--dry-run does not go with --watch";
    }
    if (options.Paths.empty() && options.FilesFrom.empty() && options.SavePreset.empty() &&
        options.Watch.empty())
        return "no files or folders to convert";
    if (options.NullSeparated && options.FilesFrom.empty()) return "-0 needs --files-from";
    if (options.Quiet && options.Verbose) return "--quiet and --verbose exclude each other";
    if (options.KeepFolders && options.Output.empty()) return "--keep-folders needs --output";
    if (options.ReplaceOriginals && !options.Output.empty())
        return "--replace-originals puts outputs beside their sources: it takes no --output";
    if (SizeModesGiven(options) > 1) return "give one size: --width, --height, --fit, --long-edge or --scale";
    return {};
}

std::vector<std::string> ListedPaths(const std::string& text, bool nullSeparated) {
    std::vector<std::string> paths;
    const char end = nullSeparated ? '\0' : '\n';
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find(end, start);
        if (stop == std::string::npos) stop = text.size();
        std::string path = text.substr(start, stop - start);
        // Lists written on another system end their lines with CR LF; a name ending in CR is
        // nothing anyone types.
        if (!nullSeparated && !path.empty() && path.back() == '\r') path.pop_back();
        if (!path.empty()) paths.push_back(std::move(path));
        start = stop + 1;
    }
    return paths;
}

ConvertSettings SettingsOf(const TConvertOptions& options) {
    ConvertSettings settings;
    if (options.Format) settings.SaveFormat = options.Format;
    settings.Quality = options.Quality;
    settings.UseWidth = options.Width > 0;
    if (settings.UseWidth) settings.Width = options.Width;
    if (options.Height > 0) {
        settings.SizeMode = TSizeMode::Height;
        settings.BoxHeight = options.Height;
    } else if (options.FitWidth > 0) {
        settings.SizeMode = TSizeMode::Fit;
        settings.BoxWidth = options.FitWidth;
        settings.BoxHeight = options.FitHeight;
    } else if (options.LongEdge > 0) {
        settings.SizeMode = TSizeMode::LongEdge;
        settings.LongEdge = options.LongEdge;
    } else if (options.Scale > 0) {
        settings.SizeMode = TSizeMode::Scale;
        settings.Scale = options.Scale;
    }
    settings.NoEnlarge = options.NoEnlarge;
    settings.Dpi = options.Dpi;
    settings.StripMetadata = options.StripMetadata;
    settings.KeepDate = options.KeepDate;
    settings.NamePattern = options.Name;
    settings.IfExists = options.IfExists;
    settings.ReplaceOriginals = options.ReplaceOriginals;
    return settings;
}

std::string ConvertUsage() {
    return R"(Usage: ornifex-convert -f FORMAT [options] PATH...
       ornifex-convert --preset NAME [options] PATH...
       ornifex-convert --save-preset NAME [options] [PATH...]
       ornifex-convert --list-presets | --delete-preset NAME
       ornifex-convert --watch DIR -f FORMAT [options]
Converts images, PDF and Illustrator documents into one format. Folders are
walked; outputs go beside each source unless --output is given, and never
overwrite or delete a file: a taken name becomes "name (1).ext" unless
--if-exists says otherwise.

  -f, --format FORMAT  )" +
           OutputFormatList() + R"( (any case); required
  -o, --output DIR     put every output in DIR, created when missing
      --keep-folders   with --output: recreate each folder argument's
                       sub-folders under DIR/<folder name>/
  -w, --width PX       scale to this width (1 to 100000), enlarging too
      --height PX      scale to this height
      --fit WxH        scale to fit within the box, the aspect kept
      --long-edge PX   scale so that the longer side is PX
      --scale PCT      scale by a percentage (1 to 1000)
                       (at most one of the five sizes)
      --no-enlarge     a source smaller than the size keeps its own
      --dpi N          draw document pages at N dots per inch (10 to 384,
                       default 96); a size then applies to the page
  -q, --quality N      1 to 100 (default 75)
  -j, --jobs N         conversions at once (default 0: one per core, as
                       memory allows)
      --name PATTERN   name outputs by PATTERN: {name} the source's name
                       without extension, {n} its place in the list (zero-
                       padded), {date} the day taken (EXIF, else modified,
                       YYYY-MM-DD), {folder} its folder's name; the extension
                       follows the format, pages add -001 and so on
      --if-exists RULE when an output's name is taken: number (default,
                       "name (1).ext") or skip (the source is not converted;
                       its record says so, and it is no failure) or replace
                       (the file that stood goes to the desktop's trash,
                       ~/.local/share/Trash or .Trash-UID at the top of
                       another file system, and the output takes its name)
      --replace-originals  once a source's output stands beside it, move the
                       source to the desktop's trash (a failed conversion
                       keeps it); not with --output
      --keep-date      give each output its source's modification time
      --files-from FILE  convert the paths listed in FILE (- for standard
                       input), one a line, besides any named
  -0, --null           with --files-from: the paths end with NUL instead
      --watch DIR      instead of paths: convert the images in DIR and its
                       sub-folders that have no output yet, then each one
                       that lands there once whole (closed after writing or
                       moved in), never hidden, unfinished (.part,
                       .crdownload, ~) or its own outputs; runs until SIGINT
                       or SIGTERM, then exits 0
      --dry-run        print what would be written, with the final names;
                       convert and write nothing
  -v, --verbose        print each tool's command line on standard error
      --quiet          print the records alone: no progress, no summary
      --strip-metadata remove EXIF, XMP and IPTC (the place a photo was taken
                       among them) from every output; the colour profile stays
      --json           one JSON object per source on standard output:
                       {"source", "ok", "outputs", "reason"}, with
                       "stopped" for a source an interruption kept back
                       and "skipped" for one --if-exists skip left out
      --preset NAME    take the choices stored as NAME (format, size, quality,
                       names, what to do when a name is taken, output folder,
                       sub-folders, metadata, date, originals, dpi); options
                       given beside it win
      --save-preset NAME  store the choices the options make (with --preset:
                       that preset's, changed by the options) as NAME; with
                       no paths, only store them
      --list-presets   print the presets' names, one a line
      --delete-preset NAME  delete the preset NAME
                       (presets: $XDG_CONFIG_HOME/Morvane/Ornifex-presets.toml,
                       shared with the window; see the manual page)
  -h, --help           this text
      --version        the program's version
      --               ends the options

Exit status: 0 every source converted (or skipped), 1 at least one failed, 2 usage error
(an unknown preset, or a presets file with a fault or that cannot be written, too),
130 interrupted (SIGINT or SIGTERM: tools end at once, nothing half-written
remains, and standard error tells how many sources were not converted).
A watch exits 0 when so asked, 1 when it cannot watch DIR or DIR goes away.

Example: ornifex-convert -f webp -q 90 -o ~/web --keep-folders ~/Pictures/trip
         ornifex-convert --save-preset mailsize -f jpg --long-edge 1600 -q 80
         ornifex-convert --preset mailsize ~/Pictures/trip
)";
}

}  // namespace ornifex
