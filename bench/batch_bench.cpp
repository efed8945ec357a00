// Times the batch against the bare work it wraps, and watches what it holds:
//  - a batch of photos per output format, against the same tool commands run by GNU parallel on
//    every core and by a plain loop, one file after another;
//  - a long document converted page by page: the time, and the most the work folder held at once;
//  - the peak memory of one conversion of a 12-megapixel photo, the figure the automatic job count
//    assumes;
//  - many tiny pictures, where the tools' start-up is all the work: the command and the batch
//    against ImageMagick's mogrify (one process for all of them), GNU parallel running the exact
//    tool lines the command printed, and the same lines started directly from a pool of threads.
// Usage: batch_bench [photos=48] [tiny=200], or batch_bench tiny [tiny=200] for that job alone
// ORNIFEX_BENCH_JOBS sets the batch's jobs (else automatic, as the window's default). The corpus is
// made in a fresh temporary folder and removed at the end (kept when ORNIFEX_BENCH_KEEP is set).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/BatchEngine.h"
#include "batch/Jobs.h"
#include "batch/StepQueue.h"
#include "bench/BenchSupport.h"
#include "engine/ConversionPaths.h"
#include "engine/FileInfo.h"
#include "engine/GhostscriptParams.h"
#include "engine/MagickParams.h"
#include "engine/OutputFormats.h"
#include "engine/ProcessRunner.h"
#include "engine/RunFolder.h"
#include "engine/SpecialFolders.h"
#include "engine/Text.h"
#include "engine/ToolCommandLine.h"
#include "tests/support/Images.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace ornifex;
using namespace ornifex::bench;

namespace {

constexpr double kMB = 1e6;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr int kRounds = 3;

class TBatchTally final : public IBatchObserver {
public:
    void RowStarted(int) override {}
    void RowFinished(int, const TRowResult& result, int) override {
        ++(result.status == TRowStatus::Success ? succeeded : failed);
    }
    void BatchFinished(bool) override { finished = true; }

    int succeeded = 0;
    int failed = 0;
    bool finished = false;
};

struct TBatchResult {
    double seconds = 0;
    int succeeded = 0;
    int failed = 0;
};

// From Start to the BatchFinished step, as the window would see it.
TBatchResult RunBatch(std::vector<TBatchRow> rows, const ConvertSettings& settings, int jobs) {
    TStepQueue queue;
    TBatchTally tally;
    TBatchEngine engine(EngineConverters(), queue, tally);
    TBatchResult result;
    result.seconds = Seconds([&] {
        engine.Start(std::move(rows), settings, jobs);
        while (!tally.finished)
            if (auto step = queue.Take(std::chrono::milliseconds(100))) step();
    });
    engine.Wait();
    result.succeeded = tally.succeeded;
    result.failed = tally.failed;
    return result;
}

std::size_t FilesIn(const std::string& folder) {
    std::size_t count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) count += entry.is_regular_file();
    return count;
}

// Runs work on count items with up to threads at once.
void OnThreads(int count, int threads, const std::function<void(int)>& work) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, std::min(threads, count)); ++t)
        pool.emplace_back([&] {
            for (int i; (i = next++) < count;) work(i);
        });
    for (std::thread& thread : pool) thread.join();
}

// Photos of 2 to 6 megapixels, each its own picture: fractal colour clouds with sensor-like noise,
// saved as a camera would.
Corpus MakePhotos(const std::string& root, int count, int threads) {
    Corpus c{"photos", root + "/photos", "*.jpg", "JPG", {}};
    fs::create_directories(c.folder);
    const char* sizes[] = {"1800x1200", "2000x1500", "2448x1836", "3000x2000"};
    const char* looks[] = {"plasma:#4060a0-#e0c080", "plasma:fractal", "plasma:#305030-#c0d0f0",
                           "plasma:#a04030-#f0e0a0"};
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/img%05d.jpg", i);
        c.files.push_back(c.folder + name);
    }
    OnThreads(count, threads, [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        MakeSample(c.files[k],
                   {"-size", sizes[k % 4], "-seed", std::to_string(i + 1), looks[(k / 4) % 4], "-blur",
                    "0x0.7", "-attenuate", "0.3", "+noise", "Gaussian", "-quality", "90"});
    });
    return c;
}

// One file's share of what the engine does, as a script GNU parallel runs per file: the same
// commands as the loop, each file in a temporary folder of its own.
std::string OneFileScript(const ConvertSettings& s, const std::string& format, const std::string& outFolder,
                          const std::string& scratch) {
    std::string script = "OUT=" + ShellQuoted(outFolder) + "; EXT=" + OutputExtension(*s.SaveFormat) +
                         "\nf=$1\nb=${f##*/}; b=${b%.*}\nW=" + ShellQuoted(scratch) +
                         "/$b\nmkdir -p \"$W\"\n";
    for (const std::string& step : ShellSteps(s, format)) script += step + "\n";
    return script + "rm -rf \"$W\"\n";
}

const char* Verdict(bool met) { return met ? "PASS" : "MISS"; }

void BenchPhotos(const Corpus& corpus, const std::string& root, int jobs, int cores) {
    const std::string outBatch = root + "/out-batch", outParallel = root + "/out-parallel",
                      outLoop = root + "/out-loop", outCommand = root + "/out-command",
                      scratch = root + "/scratch";
    const std::string list = root + "/photos.txt";
    {
        std::ofstream out(list);
        for (const std::string& file : corpus.files) out << file << "\n";
    }
    const int files = static_cast<int>(corpus.files.size());
    const double targetSpeedUp = 0.6 * std::min(cores, files);
    int round = 0;
    for (const char* format : {"PNG", "JPG"}) {
        ConvertSettings s;
        s.SaveFormat = FindOutputFormat(format);
        s.SavePath = outBatch + "/";
        Clear(outLoop);
        const std::string oneFile = root + "/one-file.sh", loop = root + "/loop.sh";
        std::ofstream(oneFile) << OneFileScript(s, corpus.format, outParallel, scratch);
        std::ofstream(loop) << ShellLoop(s, corpus.format, corpus.folder, corpus.pattern, outLoop, scratch);

        std::vector<TBatchRow> rows;
        for (const std::string& file : corpus.files)
            rows.push_back(TFileInfo{file, FileNameOf(file), corpus.format});
        // The best of a few rounds of each, the batches of a short round being over in a moment;
        // each round starts from empty output folders.
        TBatchResult batch;
        batch.seconds = 1e9;
        const auto runBatch = [&] {
            Clear(outBatch);
            const TBatchResult result = RunBatch(rows, s, jobs);
            if (result.seconds < batch.seconds) batch = result;
        };
        double parallelSeconds = 1e9;
        const auto runParallel = [&] {
            Clear(outParallel);
            Clear(scratch);
            parallelSeconds = std::min(parallelSeconds, Seconds([&] {
                                           Run({"parallel", "--will-cite", "-j", std::to_string(cores), "-a",
                                                list, "/bin/sh", oneFile, "{}"});
                                       }));
        };
        // The command as a script would run it: a process of its own, its own folder walk and records.
        double commandSeconds = 1e9;
        std::vector<std::string> command{ToolPath("ornifex-convert"), "-f", format,    "-j",
                                         std::to_string(jobs),        "-o", outCommand};
        command.insert(command.end(), corpus.files.begin(), corpus.files.end());
        const auto runCommand = [&] {
            Clear(outCommand);
            commandSeconds = std::min(commandSeconds, Seconds([&] { Run(command); }));
        };
        for (int i = 0; i < kRounds; ++i) {
            // Alternate which side goes first, so neither always meets a warmer cache.
            if (round++ % 2 == 0) {
                runBatch();
                runParallel();
                runCommand();
            } else {
                runCommand();
                runParallel();
                runBatch();
            }
        }
        Clear(scratch);
        const double loopSeconds = Seconds([&] { Run({"/bin/sh", loop}); });

        const std::size_t parallelOutputs = FilesIn(outParallel), loopOutputs = FilesIn(outLoop);
        const double ratio = batch.seconds / parallelSeconds, speedUp = loopSeconds / batch.seconds;
        std::printf("\n%s output, %d photos (batch and parallel: best of %d)\n", format, files, kRounds);
        std::printf("  %-28s %8.2f s%s\n", "batch engine", batch.seconds,
                    batch.succeeded != files ? "  (some conversions failed)" : "");
        std::printf("  %-28s %8.2f s%s\n", ("GNU parallel -j" + std::to_string(cores)).c_str(),
                    parallelSeconds,
                    parallelOutputs != corpus.files.size() ? "  (some conversions failed)" : "");
        std::printf("  %-28s %8.2f s%s\n", "ornifex-convert", commandSeconds,
                    FilesIn(outCommand) != corpus.files.size() ? "  (some conversions failed)" : "");
        std::printf("  %-28s %8.2f s%s\n", "loop, one after another", loopSeconds,
                    loopOutputs != corpus.files.size() ? "  (some conversions failed)" : "");
        std::printf("  batch / parallel %.3f   target: batch <= 1.15 x parallel  %s\n", ratio,
                    Verdict(ratio <= 1.15));
        std::printf("  ornifex-convert / parallel %.3f   target: <= 1.1 x parallel  %s\n",
                    commandSeconds / parallelSeconds, Verdict(commandSeconds / parallelSeconds <= 1.1));
        std::printf("  speed-up over the loop %.2f   target speed-up >= 0.6 x min(cores, files) = %.2f  %s\n",
                    speedUp, targetSpeedUp, Verdict(speedUp >= targetSpeedUp));
        std::fflush(stdout);
    }
    fs::remove_all(outBatch);
    fs::remove_all(outParallel);
    fs::remove_all(outLoop);
    fs::remove_all(outCommand);
    fs::remove_all(scratch);
}

// A document of so many A4 pages of text and drawing, as an office program would print it.
std::string MakeDocument(const std::string& root, int pages) {
    const std::string pdf = root + "/report.pdf";
    std::ostringstream ps;
    ps << "%!PS-Adobe-3.0\n"
          "<< /PageSize [595 842] >> setpagedevice\n"
          "/heading /Helvetica-Bold findfont 26 scalefont def\n"
          "/body /Times-Roman findfont 11 scalefont def\n"
          "1 1 "
       << pages
       << " {\n"
          "  /p exch def\n"
          "  0 setgray heading setfont 60 770 moveto (Quarterly report, page ) show\n"
          "  p 4 string cvs show\n"
          "  0 1 5 { /i exch def\n"
          "    i 0.16 mul p 40 div 0.9 i 0.1 mul sub setrgbcolor\n"
          "    70 i 78 mul add 560 60 40 i 17 mul add p 3 mul 60 mod add rectfill } for\n"
          "  0.2 0.4 0.8 setrgbcolor 420 470 70 0 360 p 10 mul 360 mod sub arc fill\n"
          "  0.8 0.3 0.2 setrgbcolor 420 470 moveto 420 470 70 360 p 10 mul 360 mod sub 360 arc\n"
          "  closepath fill\n"
          "  0 setgray 1.5 setlinewidth 60 420 moveto\n"
          "  0 1 12 { /i exch def 60 i 25 mul add 420 i p add 7 mul 50 mod add lineto } for stroke\n"
          "  body setfont\n"
          "  0 1 26 { /l exch def 60 380 l 13 mul sub moveto\n"
          "    (The figures for this period are set out below; each line stands for one account.) show\n"
          "    ( ) show l p mul 5 string cvs show } for\n"
          "  showpage\n"
          "} for\n";
    MakeSampleDocument(pdf, ps.str());
    return pdf;
}

struct TFolderPeak {
    unsigned long long bytes = 0;
    int bitmaps = 0;
};

// Samples the total size of the files under folder, and its page bitmaps, until stopped.
class TFolderWatch {
public:
    explicit TFolderWatch(std::string folder)
        : FFolder(std::move(folder)), FThread([this] {
              while (!FStop) {
                  Sample();
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~TFolderWatch() { Finish(); }
    TFolderWatch(const TFolderWatch&) = delete;
    TFolderWatch& operator=(const TFolderWatch&) = delete;

    TFolderPeak Finish() {
        FStop = true;
        if (FThread.joinable()) FThread.join();
        return FPeak;
    }

private:
    void Sample() {
        unsigned long long bytes = 0;
        int bitmaps = 0;
        std::error_code ec;
        // Files come and go while the batch runs: whatever vanishes meanwhile is passed over.
        for (auto it = fs::recursive_directory_iterator(FFolder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code entryError;
            if (!it->is_regular_file(entryError)) continue;
            const auto size = it->file_size(entryError);
            if (entryError) continue;
            bytes += size;
            bitmaps += it->path().extension() == ".bmp";
        }
        FPeak.bytes = std::max(FPeak.bytes, bytes);
        FPeak.bitmaps = std::max(FPeak.bitmaps, bitmaps);
    }

    std::string FFolder;
    std::atomic<bool> FStop{false};
    TFolderPeak FPeak;  // the watching thread's until Finish
    std::thread FThread;
};

void BenchDocument(const std::string& root, int jobs) {
    constexpr int kPages = 36;
    const std::string pdf = MakeDocument(root, kPages);
    const TPdfPages pages = ReadPdfPages(pdf);
    const std::string out = root + "/out-document";
    Clear(out);
    ConvertSettings s;
    s.SaveFormat = FindOutputFormat("PNG");
    s.SavePath = out + "/";
    const std::string workFolder = WorkFolder();
    TFolderWatch watch(workFolder);
    const TBatchResult batch = RunBatch({TFileInfo{pdf, FileNameOf(pdf), "PDF"}}, s, jobs);
    const TFolderPeak peak = watch.Finish();

    const double pageMB =
        static_cast<double>(PageBitmapBytes(pages.known && !pages.pages.empty() ? pages.pages[0]
                                                                                : TPageBox{true, 595, 842})) /
        kMB;
    std::printf("\n%d-page A4 document to PNG (MB = 10^6 bytes)\n", kPages);
    std::printf("  %-44s %8.2f s%s\n", "batch engine", batch.seconds,
                batch.succeeded != 1 || FilesIn(out) != kPages ? "  (the conversion failed)" : "");
    std::printf("  %-44s %8.1f MB\n", "work folder at its fullest", static_cast<double>(peak.bytes) / kMB);
    std::printf("  %-44s %8d\n", "page bitmaps there at once, at most", peak.bitmaps);
    std::printf("  %-44s %8.1f MB (%d x %.2f MB)\n", "the whole document rendered at once would hold",
                kPages * pageMB, kPages, pageMB);
    std::fflush(stdout);
    fs::remove_all(out);
}

// The peak resident memory of one run of argv, in KiB; 0 when it could not be run.
long PeakKilobytes(const std::vector<std::string>& argv, const std::string& root) {
    if (::access("/usr/bin/time", X_OK) == 0) {
        const std::string report = root + "/time.txt";
        std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report};
        timed.insert(timed.end(), argv.begin(), argv.end());
        if (!Run(timed)) return 0;
        long kilobytes = 0;
        std::ifstream(report) >> kilobytes;
        return kilobytes;
    }
    // Without GNU time, the child's own figure as its wait reports it.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return 0;
    if (child == 0) {
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return usage.ru_maxrss;
}

std::vector<std::string> ToolArgv(const std::string& tool, const std::string& params) {
    std::vector<std::string> argv = {tool};
    for (std::string& arg : SplitArguments(params)) argv.push_back(std::move(arg));
    return argv;
}

void BenchMemory(const std::string& root) {
    const std::string folder = root + "/memory";
    fs::create_directories(folder);
    const std::string photo = folder + "/photo.jpg", png = folder + "/photo.png",
                      bitmap = folder + "/bitmap.bmp", jpeg = folder + "/photo-out.jpg";
    MakeSample(photo, {"-size", "4000x3000", "-seed", "12", "plasma:#4060a0-#e0c080", "-blur", "0x0.7",
                       "-attenuate", "0.3", "+noise", "Gaussian", "-quality", "90"});
    ConvertSettings pngSettings, jpgSettings;
    pngSettings.SaveFormat = FindOutputFormat("PNG");
    jpgSettings.SaveFormat = FindOutputFormat("JPG");
    const long direct = PeakKilobytes(
        ToolArgv(ToolPath(kMagickTool), DirectMagickParams(pngSettings, "JPG", 0, photo, png)), root);
    const long toBitmap = PeakKilobytes(
        ToolArgv(ToolPath(kMagickTool), BitmapMagickParams(jpgSettings, "JPG", 0, photo, bitmap)), root);
    const long encode =
        PeakKilobytes(ToolArgv(ToolPath(kCjpegTool), CjpegParams(jpgSettings, jpeg, bitmap)), root);
    std::printf("\npeak resident memory of one conversion of a 4000x3000 photo (MiB)\n");
    std::printf("  %-44s %8.1f\n", "convert to PNG", static_cast<double>(direct) * 1024 / kMiB);
    std::printf("  %-44s %8.1f\n", "convert to the JPG route's bitmap",
                static_cast<double>(toBitmap) * 1024 / kMiB);
    std::printf("  %-44s %8.1f\n", "cjpeg from that bitmap", static_cast<double>(encode) * 1024 / kMiB);
    std::printf("  %-44s %8.1f\n", "kBytesPerJob, what each job is allowed",
                static_cast<double>(kBytesPerJob) / kMiB);
    std::fflush(stdout);
    fs::remove_all(folder);
}

// Starts argv directly and waits for it, its output discarded: no shell and no copy of this
// process's memory, so that only the tool's own start and work are timed. True when it exited 0.
bool Spawned(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Many tiny PNGs to PNG. mogrify converts them all in one process, which a batch that keeps each
// file's reason, its stop and its memory limit cannot; what is left between the command and the
// bare tool runs is the per-file cost of our own.
void BenchTinyFiles(const std::string& root, int count, int jobs, int cores) {
    const std::string folder = root + "/tiny";
    fs::create_directories(folder);
    std::vector<std::string> files;
    const std::string first = folder + "/tiny00000.png";
    MakeSample(first,
               {"-size", "64x48", "-seed", "7", "plasma:fractal", "+noise", "Gaussian", "-depth", "8"});
    files.push_back(first);
    for (int i = 1; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/tiny%05d.png", i);
        files.push_back(folder + name);
        fs::copy_file(first, files.back());
    }
    const std::string outCommand = root + "/tiny-command", outBatch = root + "/tiny-batch",
                      outMogrify = root + "/tiny-mogrify", outParallel = root + "/tiny-parallel",
                      outPool = root + "/tiny-pool", outLines = root + "/tiny-lines";

    // The exact tool lines, as the command prints them, each writing into a folder of the bench's.
    Clear(outLines);
    std::vector<std::vector<std::string>> lines;
    {
        const test::ProgramRun printed =
            test::Execute({ToolPath("ornifex-convert"), "-v", "-f", "png", "-o", outLines, folder});
        std::istringstream in(printed.output);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line.front() != '"' || line.find(" -list ") != std::string::npos) continue;
            std::vector<std::string> argv = SplitCommandLine(line);
            if (argv.size() < 2) continue;
            argv.back() = outPool + "/" + std::to_string(lines.size()) + ".png";
            lines.push_back(std::move(argv));
        }
    }
    const std::string script = root + "/tiny-lines.sh";
    {
        std::ofstream out(script);
        for (const std::vector<std::string>& argv : lines) {
            std::string line;
            for (std::size_t i = 0; i < argv.size(); ++i) {
                const std::string arg =
                    i + 1 == argv.size() ? outParallel + "/" + FileNameOf(argv[i]) : argv[i];
                line += (line.empty() ? "" : " ") + ShellQuoted(arg);
            }
            out << line << "\n";
        }
    }

    ConvertSettings s;
    s.SaveFormat = FindOutputFormat("PNG");
    s.SavePath = outBatch + "/";
    std::vector<TBatchRow> rows;
    for (const std::string& file : files) rows.push_back(TFileInfo{file, FileNameOf(file), "PNG"});
    std::vector<std::string> command{ToolPath("ornifex-convert"), "-f", "png",      "-j",
                                     std::to_string(jobs),        "-o", outCommand, folder};
    std::vector<std::string> mogrify{"/usr/bin/mogrify", "-path", outMogrify, "-format", "png"};
    mogrify.insert(mogrify.end(), files.begin(), files.end());
    const bool haveMogrify = ::access("/usr/bin/mogrify", X_OK) == 0;
    const bool haveParallel = ::access("/usr/bin/parallel", X_OK) == 0;

    double commandSeconds = 1e9, batchSeconds = 1e9, mogrifySeconds = 1e9, parallelSeconds = 1e9,
           poolSeconds = 1e9;
    const auto best = [](double& seconds, const std::string& out, const std::function<void()>& work) {
        Clear(out);
        seconds = std::min(seconds, Seconds(work));
    };
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::function<void()>> sides = {
            [&] { best(commandSeconds, outCommand, [&] { Run(command); }); },
            [&] { best(batchSeconds, outBatch, [&] { RunBatch(rows, s, jobs); }); },
            [&] {
                if (haveMogrify) best(mogrifySeconds, outMogrify, [&] { Spawned(mogrify); });
            },
            [&] {
                if (haveParallel)
                    best(parallelSeconds, outParallel, [&] {
                        Run({"parallel", "--will-cite", "-j", std::to_string(cores), "-a", script});
                    });
            },
            [&] {
                best(poolSeconds, outPool, [&] {
                    std::atomic<std::size_t> next{0};
                    OnThreads(static_cast<int>(lines.size()), cores, [&](int) { Spawned(lines[next++]); });
                });
            },
        };
        // A different side first each round, so that none always meets the warmest cache.
        std::rotate(sides.begin(), sides.begin() + round % static_cast<int>(sides.size()), sides.end());
        for (const auto& side : sides) side();
    }

    const double n = static_cast<double>(count);
    const auto row = [&](const char* label, double seconds, const std::string& out, bool ran) {
        if (!ran) {
            std::printf("  %-40s %10s\n", label, "(not installed)");
            return;
        }
        std::printf("  %-40s %8.3f s %8.2f ms/file%s\n", label, seconds, seconds * 1000 / n,
                    FilesIn(out) != static_cast<std::size_t>(count) ? "  (some conversions failed)" : "");
    };
    std::printf("\n%d tiny PNGs (64x48) to PNG, best of %d, jobs %d, %d cores\n", count, kRounds, jobs,
                cores);
    row("ornifex-convert -f png -o OUT DIR", commandSeconds, outCommand, true);
    row("batch engine (the window's path)", batchSeconds, outBatch, true);
    row("mogrify, one process for all", mogrifySeconds, outMogrify, haveMogrify);
    row(("GNU parallel -j" + std::to_string(cores) + ", our exact tool lines").c_str(), parallelSeconds,
        outParallel, haveParallel);
    row(("the same lines, " + std::to_string(cores) + " threads, no shell").c_str(), poolSeconds, outPool,
        lines.size() == files.size());
    if (haveMogrify)
        std::printf("  ornifex-convert / mogrify %.2f   batch / mogrify %.2f\n",
                    commandSeconds / mogrifySeconds, batchSeconds / mogrifySeconds);
    if (haveParallel)
        std::printf("  ornifex-convert / GNU parallel %.2f\n", commandSeconds / parallelSeconds);
    std::printf("  beyond the bare tool runs: command %+.2f ms/file, batch %+.2f ms/file\n",
                (commandSeconds - poolSeconds) * 1000 / n, (batchSeconds - poolSeconds) * 1000 / n);
    std::fflush(stdout);
    for (const std::string& out : {outCommand, outBatch, outMogrify, outParallel, outPool, outLines})
        fs::remove_all(out);
    fs::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    const bool tinyOnly = argc > 1 && std::string(argv[1]) == "tiny";
    const int photos = Arg(argc, argv, 1, 48);
    const std::string root = MakeBenchRoot();
    // The engine's work folder goes under the corpus, not the user's cache, so that it holds only
    // what this benchmark makes.
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    const int cores = AvailableCores();
    const char* jobsSetting = std::getenv("ORNIFEX_BENCH_JOBS");
    const int jobs = ResolveJobs(jobsSetting ? std::atoi(jobsSetting) : 0);
    std::printf("corpus in %s\ncores %d, jobs %d (%s)\n", root.c_str(), cores, jobs,
                jobsSetting ? "ORNIFEX_BENCH_JOBS" : "automatic");
    std::fflush(stdout);

    if (!tinyOnly) {
        const Corpus corpus = MakePhotos(root, photos, cores);
        std::printf("%d photos of 2.2 to 6 megapixels, JPEG quality 90\n", photos);
        BenchPhotos(corpus, root, jobs, cores);
        BenchDocument(root, jobs);
        BenchMemory(root);
    }
    BenchTinyFiles(root, Arg(argc, argv, 2, 200), jobs, cores);

    RemoveRunFolders();
    if (!std::getenv("ORNIFEX_BENCH_KEEP")) fs::remove_all(root);
    return 0;
}
