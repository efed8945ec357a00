// Times ornifex-convert's sizes against the width: --long-edge and --fit giving the same output
// size as -w on a batch of photos should cost the same (target: within 5 %).
// Usage: size_bench [photos=44] [photo width=4000] [photo height=3000] [rounds=3]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/ProcessRunner.h"

namespace fs = std::filesystem;
using namespace ornifex;
using namespace ornifex::bench;

int main(int argc, char** argv) {
    const int photos = Arg(argc, argv, 1, 44);
    const int width = Arg(argc, argv, 2, 4000), height = Arg(argc, argv, 3, 3000);
    const int rounds = Arg(argc, argv, 4, 3);
    const std::string root = MakeBenchRoot();
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    const Corpus corpus =
        MakeCorpus(root, "photos", "jpg", "JPG", photos, width, height, "gradient:#4060a0-#e0c080");
    // Each takes the long side to this, as the width does for landscape photos.
    const std::string side = std::to_string(std::max(1, width * 2 / 5));
    struct TMode {
        std::string label;
        std::vector<std::string> args;
        double best = 1e30;
    };
    std::vector<TMode> modes{{"-w " + side, {"-w", side}},
                             {"--long-edge " + side, {"--long-edge", side}},
                             {"--fit " + side + "x" + side, {"--fit", side + "x" + side}}};
    std::printf("%d photos %dx%d to JPG at %s pixels across, best of %d rounds\n", photos, width, height,
                side.c_str(), rounds);
    const std::string out = root + "/out";
    bool failed = false;
    // Rounds interleave the modes, so that a busy moment of the machine falls on all of them alike.
    for (int round = 0; round < rounds; ++round) {
        for (TMode& mode : modes) {
            Clear(out);
            std::vector<std::string> command{ToolPath("ornifex-convert"), "-f", "jpg", "-o", out, "--quiet"};
            command.insert(command.end(), mode.args.begin(), mode.args.end());
            command.push_back(corpus.folder);
            bool ok = true;
            const double seconds = Seconds([&] { ok = Run(command); });
            failed = failed || !ok;
            mode.best = std::min(mode.best, seconds);
        }
    }
    for (const TMode& mode : modes) {
        const double ratio = mode.best / modes[0].best;
        std::printf("  %-24s %8.2f s  %.3f x width  %s\n", mode.label.c_str(), mode.best, ratio,
                    ratio <= 1.05 ? "ok" : "ABOVE 5 %");
    }
    if (failed) std::printf("  some conversions failed\n");
    if (!std::getenv("ORNIFEX_BENCH_KEEP")) fs::remove_all(root);
    return failed ? 1 : 0;
}
