// Whole programs: two converting at once over the same names, and the program ended by a signal or
// killed outright while its tools run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/batch/support/Processes.h"
#include "tests/engine/support/Images.h"
#include "tests/support/Wait.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using test::AnyProcessMentions;
using test::DescendantsOf;
using test::FolderEntries;
using test::Probe;
using test::StartProgram;
using test::WaitProgram;
using test::WaitUntil;

class ProgramsTest : public ::testing::Test {
protected:
    // The programs' own cache and settings folders, and no service to reach.
    std::vector<std::string> Environment() const {
        return {"XDG_CACHE_HOME=" + cache_.str(), "XDG_CONFIG_HOME=" + config_.str(),
                "ORNIFEX_SERVICE_URL=https://127.0.0.1:9/api.init.php", "QT_QPA_PLATFORM=offscreen"};
    }
    // What the window would store when the user sets the conversions at once.
    void StoreJobs(int jobs) const {
        fs::create_directories(config_.file("Morvane"));
        test::WriteFile(config_.file("Morvane/Ornifex.conf"),
                        "[General]\njobs=" + std::to_string(jobs) + "\n");
    }
    std::string Work() const { return cache_.file("Ornifex"); }
    // Runs batch_driver over files and returns its report lines.
    pid_t Driver(const std::string& format, const std::vector<std::string>& files,
                 const std::string& report) {
        std::vector<std::string> args{format, "4"};
        args.insert(args.end(), files.begin(), files.end());
        return StartProgram("batch_driver", args, Environment(), report);
    }
    static long Count(const std::vector<std::string>& names, const std::string& name) {
        return std::count(names.begin(), names.end(), name);
    }

    test::TempDir cache_;
    test::TempDir config_;
    test::TempDir dir_;
};

TEST_F(ProgramsTest, TwoProgramsOverDifferentFoldersNeverTakeEachOthersWork) {
    // The same names in both folders; the pictures differ in width, the documents in page count.
    std::vector<std::string> first, second;
    for (const auto& [folder, files, base] : {std::tuple{"a", &first, 100}, std::tuple{"b", &second, 300}}) {
        fs::create_directories(dir_.file(folder));
        for (int i = 0; i < 12; ++i) {
            const std::string path = dir_.file(std::string(folder) + "/p" + std::to_string(i) + ".png");
            test::MakePng(path, base + i, 40);
            files->push_back(path);
        }
        const std::string report = dir_.file(std::string(folder) + "/report.pdf");
        test::MakePdf(report, base == 100 ? 2 : 3, base, 100);
        files->push_back(report);
    }
    const pid_t one = Driver("JPG", first, dir_.file("one.txt"));
    const pid_t two = Driver("JPG", second, dir_.file("two.txt"));
    ASSERT_EQ(WaitProgram(one), 0);
    ASSERT_EQ(WaitProgram(two), 0);

    for (const auto& [folder, base, pages] : {std::tuple{"a", 100, 2}, std::tuple{"b", 300, 3}}) {
        SCOPED_TRACE(folder);
        const std::string at = dir_.file(folder) + "/";
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(Probe(at + "p" + std::to_string(i) + ".jpg").width, base + i) << i;
        for (int page = 1; page <= 3; ++page) {
            const std::string output = at + "report-00" + std::to_string(page) + ".jpg";
            EXPECT_EQ(fs::exists(output), page <= pages) << output;
            if (page <= pages) {
                EXPECT_EQ(Probe(output).width, base * 96 / 72) << output;
            }
        }
        EXPECT_EQ(FolderEntries(at).size(), 2u * 12 + 1 + static_cast<std::size_t>(pages));
    }
    EXPECT_EQ(FolderEntries(Work()), std::vector<std::string>{}) << "run folders left";
}

TEST_F(ProgramsTest, TwoProgramsOverOneFolderLoseNoOutput) {
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i) {
        files.push_back(dir_.file("p" + std::to_string(i) + ".png"));
        test::MakePng(files.back(), 50 + i, 30);
    }
    const pid_t one = Driver("GIF", files, dir_.file("../one-report.txt"));
    const pid_t two = Driver("GIF", files, dir_.file("../two-report.txt"));
    ASSERT_EQ(WaitProgram(one), 0);
    ASSERT_EQ(WaitProgram(two), 0);
    const std::string reports =
        test::ReadFile(dir_.file("../one-report.txt")) + test::ReadFile(dir_.file("../two-report.txt"));
    EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 40);
    EXPECT_EQ(reports.find("실패"), std::string::npos) << reports;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const std::string base = dir_.file("p" + std::to_string(i));
        EXPECT_EQ(Probe(base + ".gif").width, 50 + i);
        EXPECT_EQ(Probe(base + " (1).gif").width, 50 + i);
        EXPECT_FALSE(fs::exists(base + " (2).gif"));
    }
    EXPECT_EQ(FolderEntries(dir_.str()).size(), 60u);
    fs::remove(dir_.file("../one-report.txt"));
    fs::remove(dir_.file("../two-report.txt"));
}

// The window program is left out of a build without the toolkit.
#define SKIP_WITHOUT_WINDOW() \
    if (!ORNIFEX_WITH_WINDOW) GTEST_SKIP() << "built without the window program"

class EndedProgramTest : public ProgramsTest, public ::testing::WithParamInterface<int> {
protected:
    // The program converting two documents that Ghostscript runs for ever, both at once whatever
    // the machine's cores.
    pid_t StartBusyProgram() {
        StoreJobs(2);
        for (const char* name : {"loop1.ai", "loop2.ai"}) test::WriteFile(dir_.file(name), "\n{ } loop\n");
        const pid_t program =
            StartProgram("ornifex", {"/auto", "PNG", dir_.file("loop1.ai"), dir_.file("loop2.ai")},
                         Environment(), "/dev/null");
        // The list's thumbnail of a document may run a third.
        EXPECT_TRUE(WaitUntil([&] { return Count(DescendantsOf(program), "gs") >= 2; }))
            << "the program's two tools did not start";
        return program;
    }
};

TEST_P(EndedProgramTest, ItsToolsEndAndNothingIsLeft) {
    SKIP_WITHOUT_WINDOW();
    const int sig = GetParam();
    const pid_t program = StartBusyProgram();
    ::kill(program, sig);
    const int status = WaitProgram(program);
    if (sig == SIGKILL)
        EXPECT_EQ(status, 128 + SIGKILL);
    else
        EXPECT_EQ(status, 0) << "ended cleanly";
    // Ghostscript's command line names the documents, in the test's own folder.
    EXPECT_TRUE(WaitUntil([&] { return !AnyProcessMentions(dir_.str()); })) << "a tool outlived the program";
    EXPECT_TRUE(WaitUntil([&] { return FolderEntries(Work()).empty(); })) << "its run folder was left";
    EXPECT_EQ(FolderEntries(dir_.str()), (std::vector<std::string>{"loop1.ai", "loop2.ai"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedProgramTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& test) {
                             return std::string(sigabbrev_np(test.param));
                         });

TEST_F(ProgramsTest, TheAutomaticModeTakesEveryNameAsItIsGiven) {
    SKIP_WITHOUT_WINDOW();
    // Names the toolkit would take for its own options, and a Latin-1 name, legal on Linux.
    const std::vector<std::string> names{"-reverse", "-style=fusion.png", "-platform", "x.png",
                                         "caf\xE9.png"};
    for (const std::string& name : names)
        test::MakePng(dir_.file(name), 30 + static_cast<int>(name.size()), 20);
    std::vector<std::string> args{"/auto", "GIF"};
    for (const std::string& name : names) args.push_back(dir_.file(name));
    const pid_t program = StartProgram("ornifex", args, Environment(), "/dev/null");
    const auto converted = [&] {
        for (const char* name :
             {"-reverse.gif", "-style=fusion.gif", "-platform.gif", "x.gif", "caf\xE9.gif"})
            // A reservation stands empty until its output is renamed over it, whole.
            if (std::error_code ec; fs::file_size(dir_.file(name), ec) == 0 || ec) return false;
        return true;
    };
    EXPECT_TRUE(WaitUntil(converted)) << "a name was lost on the way in";
    EXPECT_EQ(Probe(dir_.file("caf\xE9.gif")).width, 30 + 8) << "the very file, by its bytes";
    ::kill(program, SIGTERM);
    EXPECT_EQ(WaitProgram(program), 0) << "the program did not take -platform for its own";
}

TEST_F(ProgramsTest, AStaleRunFolderIsRemovedAtStart) {
    SKIP_WITHOUT_WINDOW();
    // A run folder whose program is gone: its lock is free.
    const std::string stale = Work() + "/run-gone00";
    fs::create_directories(stale + "/c-abc123");
    fs::permissions(
        Work(), fs::perms::owner_all);  // as the program makes it: a work folder others may read is not used
    test::WriteFile(stale + "/lock", "");
    test::WriteFile(stale + "/c-abc123/page-001.bmp", "a page of a killed run");
    const pid_t program = StartProgram("ornifex", {}, Environment(), "/dev/null");
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(stale); }));
    ::kill(program, SIGTERM);
    EXPECT_EQ(WaitProgram(program), 0);
}

}  // namespace
}  // namespace ornifex
