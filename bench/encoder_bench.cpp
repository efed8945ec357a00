// AVIF, HEIC and JPEG XL outputs: ornifex-convert on a batch of photos against GNU parallel running
// the same encoder commands on every core, and one 12-megapixel photo on one core. Prints its
// figures; not a test.
// encoder_bench [photos=44] [rounds=1] [FORMAT: only that one]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/OutputFormats.h"
#include "engine/ProcessRunner.h"

using namespace ornifex;
using namespace ornifex::bench;
namespace fs = std::filesystem;

namespace {

std::size_t FilesIn(const std::string& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) ++count;
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    const int photos = Arg(argc, argv, 1, 44);
    const int rounds = Arg(argc, argv, 2, 1);
    const std::string only = argc > 3 ? argv[3] : "";
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::string root = MakeBenchRoot();
    std::printf("%d photos of 2 to 6 megapixels, %d cores, best of %d\n", photos, cores, rounds);

    // Photos as a camera saves them: colour clouds with sensor-like noise.
    const std::string folder = root + "/photos";
    fs::create_directories(folder);
    std::vector<std::string> files;
    const char* sizes[] = {"1800x1200", "2000x1500", "2448x1836", "3000x2000"};
    for (int i = 0; i < photos; ++i) {
        files.push_back(folder + "/img" + std::to_string(1000 + i) + ".jpg");
        MakeSample(files.back(),
                   {"-size", sizes[i % 4], "-seed", std::to_string(i + 1), "plasma:fractal", "-blur", "0x0.7",
                    "-attenuate", "0.3", "+noise", "Gaussian", "-quality", "90"});
    }
    const std::string big = root + "/big.jpg";
    MakeSample(big, {"-size", "4000x3000", "-seed", "7", "plasma:fractal", "-blur", "0x0.7", "-attenuate",
                     "0.3", "+noise", "Gaussian", "-quality", "90"});
    const std::string list = root + "/photos.txt";
    {
        std::ofstream out(list);
        for (const std::string& file : files) out << file << "\n";
    }

    for (const char* format : {"AVIF", "HEIC", "JXL"}) {
        if (!only.empty() && only != format) continue;
        ConvertSettings s;
        s.SaveFormat = FindOutputFormat(format);
        const std::string outCommand = root + "/out-command", outParallel = root + "/out-parallel",
                          scratch = root + "/scratch", oneFile = root + "/one-file.sh";
        std::string script = "OUT=" + ShellQuoted(outParallel) + "; EXT=" + OutputExtension(*s.SaveFormat) +
                             "\nf=$1\nb=${f##*/}; b=${b%.*}\nW=" + ShellQuoted(scratch) +
                             "/$b\nmkdir -p \"$W\"\n";
        for (const std::string& step : ShellSteps(s, "JPG")) script += step + "\n";
        std::ofstream(oneFile) << script + "rm -rf \"$W\"\n";

        std::vector<std::string> command{
            ToolPath("ornifex-convert"), "-f", format, "-o", outCommand, "--quiet"};
        command.insert(command.end(), files.begin(), files.end());
        double commandSeconds = 1e9, parallelSeconds = 1e9;
        for (int round = 0; round < rounds; ++round) {
            Clear(outCommand);
            commandSeconds = std::min(commandSeconds, Seconds([&] { Run(command); }));
            Clear(outParallel);
            Clear(scratch);
            parallelSeconds = std::min(parallelSeconds, Seconds([&] {
                                           Run({"parallel", "--will-cite", "-j", std::to_string(cores), "-a",
                                                list, "/bin/sh", oneFile, "{}"});
                                       }));
        }
        // One 12-megapixel photo, the converter held to one core.
        const std::string outOne = root + "/out-one";
        Clear(outOne);
        const double oneCore = Seconds([&] {
            Run({"taskset", "-c", "0", ToolPath("ornifex-convert"), "-j", "1", "-f", format, "-o", outOne,
                 big});
        });
        const double ratio = commandSeconds / parallelSeconds;
        std::printf("\n%s\n", format);
        std::printf("  %-32s %8.2f s%s\n", "ornifex-convert", commandSeconds,
                    FilesIn(outCommand) != files.size() ? "  (some conversions failed)" : "");
        std::printf("  %-32s %8.2f s%s\n", ("GNU parallel -j" + std::to_string(cores)).c_str(),
                    parallelSeconds,
                    FilesIn(outParallel) != files.size() ? "  (some conversions failed)" : "");
        std::printf("  ornifex-convert / parallel %.3f   target <= 1.15  %s\n", ratio,
                    ratio <= 1.15 ? "PASS" : "MISS");
        std::printf("  one 12-MP photo on one core      %8.2f s%s\n", oneCore,
                    FilesIn(outOne) != 1 ? "  (failed)" : "");
        std::fflush(stdout);
    }
    fs::remove_all(root);
    return 0;
}
