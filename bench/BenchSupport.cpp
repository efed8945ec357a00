#include "bench/BenchSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/EncoderConversion.h"
#include "engine/EncoderParams.h"
#include "engine/MagickParams.h"
#include "engine/OutputFormats.h"
#include "engine/ProcessRunner.h"
#include "engine/Text.h"
#include "engine/ToolCommandLine.h"
#include "tests/support/Images.h"

namespace fs = std::filesystem;

namespace ornifex::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Placeholders that the shell loop replaces with its own variables.
const std::string kIn = "\x01IN", kOut = "\x01OUT", kBitmap = "\x01BMP", kJpeg = "\x01JPG", kPng = "\x01PNG";

// One tool run of the shell loop: each argument quoted, placeholders turned into variables.
std::string ShellCommand(const std::string& tool, const std::string& params) {
    std::string line = ShellQuoted(tool);
    for (std::string arg : SplitArguments(params)) {
        const std::pair<std::string, std::string> vars[] = {{kIn, "$f"},
                                                            {kOut, "$OUT/$b.$EXT"},
                                                            {kBitmap, "$W/t.bmp"},
                                                            {kJpeg, "$W/t.JPG"},
                                                            {kPng, "$W/t.png"}};
        std::string word;
        bool replaced = false;
        for (const auto& [mark, var] : vars) {
            const auto at = arg.find(mark);
            if (at == std::string::npos) continue;
            word = ShellQuoted(arg.substr(0, at)) + "\"" + var + "\"" +
                   ShellQuoted(arg.substr(at + mark.size()));
            replaced = true;
            break;
        }
        line += " " + (replaced ? word : ShellQuoted(arg));
    }
    return line;
}

}  // namespace

std::string ShellQuoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<std::string> ShellSteps(const ConvertSettings& s, const std::string& format) {
    const TOutputFormat* output = s.SaveFormat;
    if (output && output->Route == TConversionRoute::BitmapThenCjpeg)
        return {ShellCommand(ToolPath(kMagickTool), BitmapMagickParams(s, format, 0, kIn, kBitmap)),
                ShellCommand(ToolPath(kCjpegTool), CjpegParams(s, kJpeg, kBitmap)),
                "cp \"$W/t.JPG\" \"$OUT/$b.$EXT\"", "rm -f \"$W/t.bmp\" \"$W/t.JPG\""};
    if (output && output->Route == TConversionRoute::PngThenEncoder) {
        // One thread each, as the batch gives its tools when the files outnumber the cores.
        if (TakesJpegAsItIs(s, format, 0))
            return {ShellCommand(ToolPath(kCjxlTool), CjxlParams(s, kOut, kIn, true, 1))};
        const std::string encoder =
            output->Quality == TQualityRule::Jxl
                ? ShellCommand(ToolPath(kCjxlTool), CjxlParams(s, kOut, kPng, false, 1))
                : ShellCommand(ToolPath(kHeifEncTool), HeifEncParams(s, kOut, kPng, 1));
        return {ShellCommand(ToolPath(kMagickTool), IntermediatePngParams(s, format, 0, kIn, kPng)), encoder,
                "rm -f \"$W/t.png\""};
    }
    return {ShellCommand(ToolPath(kMagickTool), DirectMagickParams(s, format, 0, kIn, kOut))};
}

void MakeSample(const std::string& path, const std::vector<std::string>& args) {
    try {
        test::MakeImage(path, args);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        std::exit(1);
    }
}

void MakeSampleDocument(const std::string& path, const std::string& postScript) {
    try {
        test::MakePdfFromPostScript(path, postScript);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        std::exit(1);
    }
}

double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Run(const std::vector<std::string>& argv) {
    try {
        return test::Execute(argv).status == 0;
    } catch (const std::exception&) {
        return false;
    }
}

std::string ShellLoop(const ConvertSettings& s, const std::string& format, const std::string& inFolder,
                      const std::string& pattern, const std::string& outFolder,
                      const std::string& workFolder) {
    const std::string ext = OutputExtension(*s.SaveFormat);
    std::string body;
    for (const std::string& step : ShellSteps(s, format)) body += (body.empty() ? "" : "\n    ") + step;
    return "OUT=" + ShellQuoted(outFolder) + "; W=" + ShellQuoted(workFolder) + "; EXT=" + ext + "\n" +
           "for f in " + ShellQuoted(inFolder) + "/" + pattern + "; do\n    b=${f##*/}; b=${b%.*}\n    " +
           body + "\ndone\n";
}

void Clear(const std::string& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

Corpus MakeCorpus(const std::string& root, const std::string& label, const std::string& ext,
                  const std::string& format, int count, int width, int height, const std::string& look) {
    Corpus c{label, root + "/" + label, "*." + ext, format, {}};
    fs::create_directories(c.folder);
    const std::string first = c.folder + "/img00000." + ext;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    MakeSample(first, {"-size", size, look, "-attenuate", "0.3", "+noise", "Gaussian", "-quality", "90"});
    c.files.push_back(first);
    for (int i = 1; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/img%05d.", i);
        c.files.push_back(c.folder + name + ext);
        fs::copy_file(first, c.files.back());
    }
    return c;
}

int Arg(int argc, char** argv, int index, int fallback) {
    return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

std::string MakeBenchRoot() {
    std::string root = (fs::temp_directory_path() / "ornifex-bench-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return root;
}

std::size_t BareWalk(const std::string& dir) {
    std::size_t files = 0;
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = dir + "/" + name;
        if (e->d_type == DT_DIR) {
            files += BareWalk(path);
            continue;
        }
        unsigned char buffer[17];
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        files += read(fd, buffer, sizeof buffer) > 0;
        close(fd);
    }
    closedir(d);
    return files;
}

}  // namespace ornifex::bench
