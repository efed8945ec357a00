// Times the window against the bare work it wraps:
//  - adding a folder tree of many small image files to the list, against a bare walk that opens,
//    reads and closes every file, and the first repaints of the full list afterwards;
//  - an automatic-mode batch of photos, against a plain shell loop of the same tool commands;
//  - with "parallel" first: only automatic-mode batches of photos to PNG and to JPG, against GNU
//    parallel on every core running the command lines ornifex-convert prints, with how many tools
//    ran at once on each side and their threads.
// Usage: window_bench [tree files=100000] [photos=100] [photo width=4000] [photo height=3000] [format=JPG]
//        window_bench parallel [photos=100] [photo width=4000] [photo height=3000] [format: PNG and JPG]
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/FileListModel.h"
#include "app/MainWindow.h"
#include "appearance/MorvaneButtonStyles.h"
#include "batch/Jobs.h"
#include "bench/BenchSupport.h"
#include "engine/ProcessRunner.h"
#include "engine/Text.h"
#include "engine/ToolCommandLine.h"
#include "i18n/Translate.h"
#include "tests/support/Images.h"
#include "widgets/StyledButton.h"

namespace fs = std::filesystem;
using namespace ornifex;
using namespace ornifex::bench;

namespace {

std::string MakeTree(const std::string& root, int count) {
    const std::string tree = root + "/tree";
    const std::string seed = root + "/seed.png";
    MakeSample(seed, {"-size", "8x8", "xc:#3d84dd"});
    const std::string bytes = [&] {
        std::ifstream in(seed, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // A photo library's shape: folders of a thousand files, some nested.
    for (int i = 0; i < count; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "/album%03d/%s/img%06d.png", i / 1000, i % 3 ? "raw" : "edit", i);
        const std::string path = tree + name;
        if (i % 1000 == 0) {
            fs::create_directories(fs::path(path).parent_path().parent_path() / "raw");
            fs::create_directories(fs::path(path).parent_path().parent_path() / "edit");
        }
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return tree;
}

// Time of one full synchronous repaint of the window, in milliseconds.
double RepaintMs(QWidget& window) {
    QElapsedTimer timer;
    timer.start();
    window.repaint();
    QCoreApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void BenchIntake(const std::string& root, int count) {
    const std::string tree = MakeTree(root, count);
    // Both sides meet a warm cache: one walk first that is not counted.
    BareWalk(tree);
    std::size_t walked = 0;
    double bare = 1e9;
    for (int i = 0; i < 3; ++i) bare = std::min(bare, Seconds([&] { walked = BareWalk(tree); }));

    double add = 1e9;
    int rows = 0;
    double firstPaint = 0, bottomPaint = 0;
    for (int i = 0; i < 3; ++i) {
        TMainWindow window(std::vector<std::string>{"ornifex"});
        window.show();
        QCoreApplication::processEvents();
        add = std::min(add, Seconds([&] { window.addPaths({QString::fromStdString(tree)}); }));
        rows = window.fileModel()->rowCount();
        firstPaint = RepaintMs(window);
        QScrollBar* scroll = window.findChild<QTreeView*>(QStringLiteral("ListFile"))->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        bottomPaint = RepaintMs(window);
    }
    std::printf("\nAdding a tree of %d small image files (best of 3)\n", count);
    std::printf("%-28s %10.3f s  (%zu files)\n", "bare walk-and-read loop", bare, walked);
    std::printf("%-28s %10.3f s  (%d rows)\n", "AddFile", add, rows);
    std::printf("ratio %.3f\n", add / bare);
    std::printf("repaint after adding: %.1f ms; at the bottom of the list: %.1f ms\n", firstPaint,
                bottomPaint);
    fs::remove_all(tree);
}

void BenchAutoBatch(const std::string& root, int photos, int width, int height, const std::string& format) {
    const Corpus corpus =
        MakeCorpus(root, "auto", "jpg", "JPG", photos, width, height, "gradient:#4060a0-#e0c080");
    const std::string outShell = root + "/auto-shell", shellWork = root + "/auto-shell-work";
    Clear(outShell);
    Clear(shellWork);
    ConvertSettings s;
    s.SaveFormat = FindOutputFormat(format);
    const std::string script = root + "/auto-loop.sh";
    std::ofstream(script) << ShellLoop(s, corpus.format, corpus.folder, corpus.pattern, outShell, shellWork);
    const double shell = Seconds([&] { Run({"/bin/sh", script}); });

    // The automatic start presses Start while the window is being made; the batch is over when its
    // phase says so (the start button stays enabled throughout, as the stop control). The loop
    // sleeps between events as the program's own does: with a time limit processEvents never waits.
    bool finished = false;
    const double window = Seconds([&] {
        TMainWindow form(std::vector<std::string>{"ornifex", "/auto", format, corpus.folder});
        form.show();
        while (form.batchPhase() != TBatchPhase::Finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        finished = true;
    });
    // Outputs stand beside the sources; for JPG output the sources share the extension.
    std::size_t outputs = 0;
    for (const auto& entry : fs::directory_iterator(corpus.folder))
        outputs += EqualsIgnoringCase(entry.path().extension().string(), "." + format);
    if (EqualsIgnoringCase(format, "JPG")) outputs -= corpus.files.size();
    std::printf("\nAutomatic mode, %d photos %dx%d to %s\n", photos, width, height, format.c_str());
    std::printf("%-28s %10.2f s\n", "plain shell loop", shell);
    std::printf("%-28s %10.2f s  (%zu outputs)%s\n", "ornifex /auto", window, outputs,
                finished ? "" : "  (did not finish)");
    std::printf("ratio %.3f\n", window / shell);
}

// Each tool that runs under this process: how many at once, sampled from /proc.
class TToolSampler {
public:
    TToolSampler()
        : FThread([this] {
              while (!FStop) {
                  Sample();
                  std::this_thread::sleep_for(std::chrono::milliseconds(25));
              }
          }) {}
    ~TToolSampler() { Finish(); }
    TToolSampler(const TToolSampler&) = delete;
    TToolSampler& operator=(const TToolSampler&) = delete;

    void Finish() {
        FStop = true;
        if (FThread.joinable()) FThread.join();
        FEnd = Since();
    }
    double MeanTools() const { return FSamples ? static_cast<double>(FToolSum) / FSamples : 0; }
    double MeanThreads() const { return FSamples ? static_cast<double>(FThreadSum) / FSamples : 0; }
    int MostTools() const { return FMost; }
    // Seconds from the start to the first tool seen, and from the last one seen to the end.
    double BeforeFirst() const { return FFirst; }
    double AfterLast() const { return FEnd - FLast; }

private:
    struct TProc {
        int parent = 0;
        int threads = 0;
        bool tool = false;
    };
    static std::optional<TProc> Read(int pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        if (!in) return std::nullopt;
        TProc proc;
        std::string key, value;
        while (in >> key && std::getline(in >> std::ws, value)) {
            if (key == "Name:") proc.tool = value == "magick" || value == "convert" || value == "cjpeg";
            if (key == "PPid:") proc.parent = std::atoi(value.c_str());
            if (key == "Threads:") proc.threads = std::atoi(value.c_str());
        }
        return proc;
    }
    void Sample() {
        std::map<int, TProc> procs;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/proc", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
            if (auto proc = Read(std::atoi(name.c_str()))) procs.emplace(std::atoi(name.c_str()), *proc);
        }
        const int self = ::getpid();
        int tools = 0, threads = 0;
        for (const auto& [pid, proc] : procs) {
            if (!proc.tool) continue;
            // Ours alone, not another user's: this process is among its ancestors.
            int up = proc.parent;
            for (int depth = 0; depth < 6 && up > 1 && up != self; ++depth) {
                const auto it = procs.find(up);
                up = it == procs.end() ? 0 : it->second.parent;
            }
            if (up != self) continue;
            ++tools;
            threads += proc.threads;
        }
        if (tools > 0 && FFirst < 0) FFirst = Since();
        if (tools > 0) FLast = Since();
        ++FSamples;
        FToolSum += tools;
        FThreadSum += threads;
        FMost = std::max(FMost, tools);
    }

    double Since() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
    }

    const std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
    double FFirst = -1, FLast = 0, FEnd = 0;
    std::atomic<bool> FStop{false};
    long FSamples = 0, FToolSum = 0, FThreadSum = 0;  // the sampling thread's until Finish
    int FMost = 0;
    std::thread FThread;
};

// CPU seconds of this process, or of the children waited for so far, user and system together.
double CpuSeconds(int who) {
    struct rusage usage {};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct TSideFigures {
    double seconds = 1e9;
    double cpu = 0;
    double ownCpu = 0;
    double meanTools = 0;
    double meanThreads = 0;
    int mostTools = 0;
    double beforeFirst = 0;
    double afterLast = 0;
};

// Times work, keeping the best of the rounds with what ran at once meanwhile.
void TimeRound(TSideFigures& best, const std::function<void()>& work) {
    const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN), ownBefore = CpuSeconds(RUSAGE_SELF);
    TToolSampler sampler;
    const double seconds = Seconds(work);
    sampler.Finish();
    if (seconds >= best.seconds) return;
    best = {seconds,
            CpuSeconds(RUSAGE_CHILDREN) - childrenBefore,
            CpuSeconds(RUSAGE_SELF) - ownBefore,
            sampler.MeanTools(),
            sampler.MeanThreads(),
            sampler.MostTools(),
            sampler.BeforeFirst(),
            sampler.AfterLast()};
}

// The tool lines ornifex-convert prints for the first of files, with the batch's automatic jobs,
// as GNU parallel jobs: one shell line per file doing what the engine did, each file's run folder
// under work, its output moved into out.
std::vector<std::string> ParallelJobs(const std::string& format, const std::vector<std::string>& files,
                                      const std::string& work, const std::string& out,
                                      const std::string& probe) {
    const std::string printed =
        test::Execute({ToolPath("ornifex-convert"), "-v", "-f", format, "-o", probe, files.front()}).output;
    const std::string runFolders = std::string(std::getenv("XDG_CACHE_HOME")) + "/Ornifex/run-";
    std::vector<std::vector<std::string>> steps;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '"') continue;
        std::vector<std::string> argv = SplitCommandLine(line);
        if (argv.size() < 2 || argv[1] == "-list") continue;
        steps.push_back(std::move(argv));
    }
    std::vector<std::string> jobs;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string folder = work + "/" + std::to_string(i);
        std::string output, scratch, line;
        for (const std::vector<std::string>& step : steps) {
            std::string command;
            for (std::string arg : step) {
                if (const auto at = arg.find(files.front()); at != std::string::npos)
                    arg.replace(at, files.front().size(), files[i]);
                if (const auto at = arg.find(runFolders); at != std::string::npos) {
                    const auto end = arg.find('/', at + runFolders.size());
                    const std::string rest = end == std::string::npos ? std::string() : arg.substr(end);
                    arg = arg.substr(0, at) + folder + rest;
                    if (rest.find("/output-") == 0) output = folder + rest;
                    const auto inner = rest.find('/', 1);
                    if (inner != std::string::npos && scratch.empty())
                        scratch = folder + rest.substr(0, inner);
                }
                command += (command.empty() ? "" : " ") + ShellQuoted(arg);
            }
            line += (line.empty() ? "" : " && ") + command;
        }
        const std::string name = fs::path(files[i]).stem().string() + fs::path(output).extension().string();
        jobs.push_back("mkdir -p " + ShellQuoted(scratch.empty() ? folder : scratch) + " && " + line +
                       " && mv " + ShellQuoted(output) + " " + ShellQuoted(out + "/" + name) + "; rm -rf " +
                       ShellQuoted(folder));
    }
    return jobs;
}

// Removes from folder every file that is not one of keep.
void RemoveAllBut(const std::string& folder, const std::vector<std::string>& keep) {
    std::vector<fs::path> extra;
    for (const auto& entry : fs::directory_iterator(folder))
        if (std::find(keep.begin(), keep.end(), entry.path().string()) == keep.end())
            extra.push_back(entry.path());
    for (const fs::path& path : extra) fs::remove_all(path);
}

void PrintSide(const char* label, const TSideFigures& side, std::size_t outputs) {
    std::printf(
        "%-26s %7.2f s  tools' cpu %6.1f s, own %5.1f s  tools at once %5.2f (most %d), their "
        "threads %5.1f; first tool after %.2f s, none in the last %.2f s  (%zu outputs)\n",
        label, side.seconds, side.cpu, side.ownCpu, side.meanTools, side.mostTools, side.meanThreads,
        side.beforeFirst, side.afterLast, outputs);
}

// The automatic mode against GNU parallel on every core running the very command lines
// ornifex-convert prints, ImageMagick left its own threads; best of 3 each, taking turns.
void BenchAutoAgainstParallel(const std::string& root, int photos, int width, int height,
                              const std::vector<std::string>& formats) {
    const int cores = AvailableCores();
    for (const std::string& format : formats) {
        const Corpus corpus = MakeCorpus(root, "parallel-" + format, "jpg", "JPG", photos, width, height,
                                         "gradient:#4060a0-#e0c080");
        const std::string work = root + "/parallel-work", out = root + "/parallel-out",
                          probe = root + "/parallel-probe", jobList = root + "/parallel-jobs.txt";
        Clear(probe);
        const std::vector<std::string> jobs = ParallelJobs(format, corpus.files, work, out, probe);
        {
            std::ofstream list(jobList);
            for (const std::string& job : jobs) list << job << "\n";
        }
        fs::remove_all(probe);
        TSideFigures window, parallel;
        std::size_t windowOutputs = 0, parallelOutputs = 0;
        for (int round = 0; round < 6; ++round) {
            if ((round % 2 == 0) == (round < 2 || round >= 4)) {
                RemoveAllBut(corpus.folder, corpus.files);
                TimeRound(window, [&] {
                    TMainWindow form(std::vector<std::string>{"ornifex", "/auto", format, corpus.folder});
                    form.show();
                    while (form.batchPhase() != TBatchPhase::Finished)
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                });
                windowOutputs = static_cast<std::size_t>(std::distance(fs::directory_iterator(corpus.folder),
                                                                       fs::directory_iterator())) -
                                corpus.files.size();
            } else {
                Clear(out);
                Clear(work);
                TimeRound(parallel, [&] {
                    Run({"parallel", "--will-cite", "-j", std::to_string(cores), "-a", jobList});
                });
                parallelOutputs = 0;
                for (const auto& entry : fs::directory_iterator(out))
                    parallelOutputs += entry.is_regular_file();
            }
        }
        std::printf("\nAutomatic mode against GNU parallel -j%d, %d photos %dx%d to %s (best of 3)\n", cores,
                    photos, width, height, format.c_str());
        std::printf("a job: %s\n", jobs.front().c_str());
        PrintSide("ornifex /auto", window, windowOutputs);
        PrintSide("GNU parallel, same lines", parallel, parallelOutputs);
        std::printf("ratio %.3f\n", window.seconds / parallel.seconds);
        std::fflush(stdout);
        fs::remove_all(corpus.folder);
        fs::remove_all(out);
        fs::remove_all(work);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool againstParallel = argc > 1 && std::string(argv[1]) == "parallel";
    const int treeFiles = Arg(argc, argv, 1, 100000), photos = Arg(argc, argv, 2, 100);
    const int width = Arg(argc, argv, 3, 4000), height = Arg(argc, argv, 4, 3000);
    const std::string format = argc > 5 ? argv[5] : "JPG";
    const std::string root = MakeBenchRoot();
    // Settings, the work folder and the service stay out of the user's own.
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("ORNIFEX_SERVICE_URL", "https://127.0.0.1:9/api.init.php", 1);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("corpus in %s\n", root.c_str());

    LoadTranslateResource();
    RegisterMorvaneButtonStyles();
    {
        QApplication app(argc, argv);
        if (againstParallel) {
            BenchAutoAgainstParallel(
                root, photos, width, height,
                argc > 5 ? std::vector<std::string>{format} : std::vector<std::string>{"PNG", "JPG"});
        } else {
            BenchIntake(root, treeFiles);
            BenchAutoBatch(root, photos, width, height, format);
        }
    }
    UnregisterMorvaneButtonStyles();
    if (!std::getenv("ORNIFEX_BENCH_KEEP")) fs::remove_all(root);
    return 0;
}
