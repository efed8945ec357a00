// Times the engine against the bare work it wraps:
//  - a batch of conversions per output format against the same tool commands run by a plain
//    shell loop;
//  - format detection over many small files against a bare open-read-close loop.
// Usage: engine_bench [photos=50] [pngs=50] [small files=100000] [photo width=4000] [photo height=3000]
// The corpus is made in a fresh temporary folder and removed at the end (kept when ORNIFEX_BENCH_KEEP is
// set).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/FileFormat.h"
#include "engine/OutputFormats.h"
#include "engine/ProcessRunner.h"
#include "engine/RasterConversion.h"

namespace fs = std::filesystem;
using namespace ornifex;
using namespace ornifex::bench;

namespace {

void BenchConversions(const Corpus& corpus, const std::string& root) {
    const std::string outEngine = root + "/out-engine", outShell = root + "/out-shell";
    const std::string shellWork = root + "/shell-work";
    fs::create_directories(shellWork);
    std::printf("\n%s: %zu files\n%-6s %12s %12s %8s\n", corpus.label.c_str(), corpus.files.size(), "output",
                "engine s", "shell s", "ratio");
    int round = 0;
    const bool show = std::getenv("ORNIFEX_BENCH_SHOW") != nullptr;
    for (const TOutputFormat& format : kOutputFormats) {
        const std::string out(format.Name);
        ConvertSettings s;
        s.SaveFormat = FindOutputFormat(out);
        s.SavePath = outEngine + "/";
        Clear(outEngine);
        Clear(outShell);
        const std::string script = root + "/loop.sh";
        std::ofstream(script) << ShellLoop(s, corpus.format, corpus.folder, corpus.pattern, outShell,
                                           shellWork);
        if (show)
            std::cout << ShellLoop(s, corpus.format, corpus.folder, corpus.pattern, outShell, shellWork);
        int failures = 0;
        const auto engine = [&] {
            return Seconds([&] {
                for (const std::string& file : corpus.files)
                    if (!ConvertImage(s, file, corpus.format, 0, "")) ++failures;
            });
        };
        const auto shell = [&] { return Seconds([&] { Run({"/bin/sh", script}); }); };
        // Alternate which side goes first, so neither always meets a warmer cache.
        double engineSeconds, shellSeconds;
        if (round++ % 2 == 0) {
            engineSeconds = engine();
            shellSeconds = shell();
        } else {
            shellSeconds = shell();
            engineSeconds = engine();
        }
        std::size_t shellOutputs = 0;
        for (const auto& entry : fs::directory_iterator(outShell)) shellOutputs += entry.is_regular_file();
        std::printf("%-6s %12.2f %12.2f %8.3f%s\n", out.c_str(), engineSeconds, shellSeconds,
                    engineSeconds / shellSeconds,
                    failures || shellOutputs != corpus.files.size() ? "  (some conversions failed)" : "");
        std::fflush(stdout);
    }
}

void BenchDetection(const std::string& root, int count) {
    const std::string folder = root + "/small";
    fs::create_directories(folder);
    // A mix of kinds and lengths, as a folder of images and odds and ends would hold.
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {std::string("\xFF\xD8\xFF\xE0", 4) + std::string(60, 'j'), ".jpg"},
        {std::string("\x89PNG\r\n\x1a\n", 8) + std::string(56, 'p'), ".png"},
        {"GIF89a" + std::string(58, 'g'), ".gif"},
        {"%PDF-1.4" + std::string(56, 'd'), ".pdf"},
        {std::string(64, 'x'), ".txt"},
        {"short", ".jpeg"},
        {"RIFF\x10\0\0\0WEBPVP8 " + std::string(48, 'w'), ".webp"},
        {std::string(64, 'z'), ""}};
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto& [bytes, ext] = kinds[static_cast<std::size_t>(i) % kinds.size()];
        char name[32];
        std::snprintf(name, sizeof name, "/f%06d", i);
        paths.push_back(folder + name + ext);
        std::ofstream(paths.back(), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::size_t sink = 0;
    const auto bare = [&] {
        return Seconds([&] {
            unsigned char buffer[17];
            for (const std::string& p : paths) {
                const int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) continue;
                const ssize_t n = read(fd, buffer, sizeof buffer);
                sink += n > 0 ? buffer[0] : 0;
                close(fd);
            }
        });
    };
    const auto detect = [&] {
        return Seconds([&] {
            for (const std::string& p : paths) sink += DetectFileFormat(p).size();
        });
    };
    double bestBare = 1e9, bestDetect = 1e9;
    for (int i = 0; i < 3; ++i) {
        bestBare = std::min(bestBare, bare());
        bestDetect = std::min(bestDetect, detect());
    }
    std::printf(
        "\nDetectFileFormat over %d small files (best of 3)\n%-22s %10.3f s\n%-22s %10.3f s\nratio %.3f\n",
        count, "open-read-close loop", bestBare, "DetectFileFormat", bestDetect, bestDetect / bestBare);
    if (sink == 42) std::printf(" ");  // keeps the loops from being optimised away
    fs::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    const int photos = Arg(argc, argv, 1, 50), pngs = Arg(argc, argv, 2, 50),
              small = Arg(argc, argv, 3, 100000);
    const int photoWidth = Arg(argc, argv, 4, 4000), photoHeight = Arg(argc, argv, 5, 3000);
    const std::string root = MakeBenchRoot();
    // The engine's work folder goes under the corpus, not the user's cache.
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    std::printf("corpus in %s\n", root.c_str());

    // A photo of about 12 megapixels; a PNG of about 2 megapixels (the same area ratio at 1732 x 1155).
    const int pngWidth = std::max(1, photoWidth * 1732 / 4000),
              pngHeight = std::max(1, photoHeight * 1155 / 3000);
    const Corpus jpegs =
        MakeCorpus(root, "photos", "jpg", "JPG", photos, photoWidth, photoHeight, "gradient:#4060a0-#e0c080");
    const Corpus pngFiles =
        MakeCorpus(root, "pngs", "png", "PNG", pngs, pngWidth, pngHeight, "gradient:#a04060-#80e0c0");
    std::printf("photos %dx%d, PNGs %dx%d\n", photoWidth, photoHeight, pngWidth, pngHeight);

    BenchConversions(jpegs, root);
    BenchConversions(pngFiles, root);
    BenchDetection(root, small);
    if (!std::getenv("ORNIFEX_BENCH_KEEP")) fs::remove_all(root);
    return 0;
}
