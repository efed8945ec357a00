// Times ornifex-convert against libvips run by GNU parallel on every core, in one run, on three
// jobs: photos made 1200 pixels wide as JPG, the same photos as WEBP at quality 75, and a PDF's
// pages as PNG at 96 dots per inch. For each it prints the time of both, their ratio against the
// target, and the peak resident memory of the largest process and of the whole run (every process
// of it at once, sampled).
// Usage: libvips_bench [photos=44] [photo width=4000] [photo height=3000] [rounds=2] [pdf]
// Without a PDF, two of 36 pages are made, one A4 and one Letter: their pages take different routes
// to 96 dots per inch. Needs vipsthumbnail, vips and parallel on the PATH.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/GhostscriptParams.h"
#include "engine/ProcessRunner.h"

namespace fs = std::filesystem;
using namespace ornifex;
using namespace ornifex::bench;

namespace {

struct TMeasure {
    double seconds = 0;
    long largestKiB = 0;  // the largest single process
    long wholeKiB = 0;    // every process of the run together, at the sampled peak
    bool ok = false;
};

// The resident KiB of root's process tree now, from /proc.
long TreeResidentKiB(pid_t root) {
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, long> resident;
    const long pageKiB = ::sysconf(_SC_PAGESIZE) / 1024;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        // Fields 24 (rss) counted from the state, the third field.
        std::string skip;
        for (int field = 5; field < 24 && rest >> skip; ++field) {
        }
        long rss = 0;
        rest >> rss;
        const pid_t pid = static_cast<pid_t>(std::atol(name.c_str()));
        parents[pid] = static_cast<pid_t>(ppid);
        resident[pid] = rss * pageKiB;
    }
    long total = 0;
    for (const auto& [pid, rss] : resident) {
        for (pid_t at = pid; at > 1; at = parents.count(at) ? parents[at] : 0) {
            if (at == root) {
                total += rss;
                break;
            }
        }
    }
    return total;
}

// Runs argv with its output discarded, timing it and watching its memory.
TMeasure Measure(const std::vector<std::string>& argv) {
    TMeasure m;
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    std::atomic<bool> done{false};
    std::atomic<long> peak{0};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), TreeResidentKiB(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    done = true;
    sampler.join();
    // The child's figure covers every process of its tree that was waited for.
    m.largestKiB = usage.ru_maxrss;
    m.wholeKiB = peak;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

struct TJob {
    std::string label;
    double target;
    std::vector<std::string> ours, theirs;
    std::string oursOut, theirsOut;
    TMeasure bestOurs, bestTheirs;
};

void Keep(TMeasure& best, const TMeasure& now) {
    if (best.seconds == 0 || now.seconds < best.seconds) {
        const long largest = std::max(best.largestKiB, now.largestKiB),
                   whole = std::max(best.wholeKiB, now.wholeKiB);
        best = now;
        best.largestKiB = largest;
        best.wholeKiB = whole;
    } else {
        best.largestKiB = std::max(best.largestKiB, now.largestKiB);
        best.wholeKiB = std::max(best.wholeKiB, now.wholeKiB);
    }
    best.ok = best.ok && now.ok;
}

std::vector<std::string> Parallel(const std::vector<std::string>& command,
                                  const std::vector<std::string>& inputs) {
    std::vector<std::string> argv{"parallel", "--will-cite", "-j",
                                  std::to_string(std::thread::hardware_concurrency())};
    argv.insert(argv.end(), command.begin(), command.end());
    argv.push_back(":::");
    argv.insert(argv.end(), inputs.begin(), inputs.end());
    return argv;
}

// A document of pages of text and drawing, as a report prints, on paper of the size given in points.
void MakeDocument(const std::string& path, int pages, const std::string& paper) {
    std::string ps =
        "<< /PageSize [" + paper + "] >> setpagedevice\n/Times-Roman findfont 10 scalefont setfont\n";
    ps +=
        "1 1 " + std::to_string(pages) +
        " {\n  /n exch def\n  0 0.3 0.6 setrgbcolor 72 700 moveto 300 0 rlineto 2 setlinewidth stroke\n"
        "  0 1 50 { /r exch def 0 setgray 72 680 r 12 mul sub moveto\n"
        "    (The quarterly figures of the year rose in every region, as the tables below show.) show } for\n"
        "  0.8 0.2 0.2 setrgbcolor 100 60 200 { 100 exch 50 50 rectfill } for\n"
        "  showpage\n} for\n";
    MakeSampleDocument(path, ps);
}

}  // namespace

int main(int argc, char** argv) {
    const int photos = Arg(argc, argv, 1, 44);
    const int width = Arg(argc, argv, 2, 4000), height = Arg(argc, argv, 3, 3000);
    const int rounds = Arg(argc, argv, 4, 2);
    const std::string root = MakeBenchRoot();
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    const Corpus corpus =
        MakeCorpus(root, "photos", "jpg", "JPG", photos, width, height, "plasma:#806040-#4080c0");
    std::vector<std::pair<std::string, std::string>> documents;  // label, path
    if (argc > 5) {
        documents.emplace_back("PDF pages to PNG 96 dpi", fs::absolute(argv[5]).string());
    } else {
        documents.emplace_back("A4 pages to PNG 96 dpi", root + "/a4.pdf");
        documents.emplace_back("Letter pages to PNG 96 dpi", root + "/letter.pdf");
        MakeDocument(documents[0].second, 36, "595 842");
        MakeDocument(documents[1].second, 36, "612 792");
    }
    std::vector<int> pageCounts;
    for (const auto& document : documents)
        pageCounts.push_back(static_cast<int>(
            ParsePdfInfo(RunAndCapture(ToolPath("vendor/gs"), PdfInfoGhostscriptParams(document.second)))
                .pages.size()));

    const std::string convert = ToolPath("ornifex-convert");
    std::vector<TJob> jobs;
    jobs.push_back(
        {"photos to JPG 1200 px",
         1.0,
         {convert, "-f", "jpg", "-w", "1200", "-q", "75", "--quiet", "-o", root + "/o1", corpus.folder},
         Parallel({"vipsthumbnail", "--size", "1200x", "-o", root + "/v1/%s.jpg[Q=75]"}, corpus.files),
         root + "/o1",
         root + "/v1",
         {},
         {}});
    jobs.push_back({"photos to WEBP",
                    1.15,
                    {convert, "-f", "webp", "-q", "75", "--quiet", "-o", root + "/o2", corpus.folder},
                    Parallel({"vips", "copy", "{}", root + "/v2/{/.}.webp[Q=75]"}, corpus.files),
                    root + "/o2",
                    root + "/v2",
                    {},
                    {}});
    for (std::size_t d = 0; d < documents.size(); ++d) {
        const std::string& pdf = documents[d].second;
        const std::string out = root + "/o-doc" + std::to_string(d),
                          theirs = root + "/v-doc" + std::to_string(d);
        std::vector<std::string> pageIndexes;
        for (int i = 0; i < pageCounts[d]; ++i) pageIndexes.push_back(std::to_string(i));
        jobs.push_back(
            {documents[d].first,
             1.5,
             {convert, "-f", "png", "--quiet", "-o", out, pdf},
             Parallel({"vips", "pdfload", pdf, theirs + "/page{}.png", "--page", "{}", "--dpi", "96"},
                      pageIndexes),
             out,
             theirs,
             {},
             {}});
    }
    for (TJob& job : jobs) job.bestOurs.ok = job.bestTheirs.ok = true;
    std::printf(
        "%d photos %dx%d, %zu documents of %d pages; best of %d rounds, ours and libvips' interleaved\n",
        photos, width, height, documents.size(), pageCounts.front(), rounds);
    for (int round = 0; round < rounds; ++round) {
        for (TJob& job : jobs) {
            Clear(job.oursOut);
            Keep(job.bestOurs, Measure(job.ours));
            Clear(job.theirsOut);
            Keep(job.bestTheirs, Measure(job.theirs));
        }
    }
    std::printf("  %-26s %9s %9s %7s %7s  %-22s %-22s\n", "job", "ornifex", "libvips", "ratio", "target",
                "largest MiB (o / v)", "whole run MiB (o / v)");
    bool failed = false;
    for (const TJob& job : jobs) {
        const double ratio = job.bestOurs.seconds / job.bestTheirs.seconds;
        std::printf("  %-26s %8.2fs %8.2fs %6.2fx %6.2fx  %8.0f / %-11.0f %8.0f / %-11.0f %s\n",
                    job.label.c_str(), job.bestOurs.seconds, job.bestTheirs.seconds, ratio, job.target,
                    job.bestOurs.largestKiB / 1024.0, job.bestTheirs.largestKiB / 1024.0,
                    job.bestOurs.wholeKiB / 1024.0, job.bestTheirs.wholeKiB / 1024.0,
                    ratio <= job.target ? "ok" : "ABOVE TARGET");
        if (!job.bestOurs.ok || !job.bestTheirs.ok) {
            std::printf("    a run failed (ornifex %s, libvips %s)\n", job.bestOurs.ok ? "ok" : "failed",
                        job.bestTheirs.ok ? "ok" : "failed");
            failed = true;
        }
    }
    if (!std::getenv("ORNIFEX_BENCH_KEEP")) fs::remove_all(root);
    return failed ? 1 : 0;
}
