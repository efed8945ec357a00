// The run folder of each program, the scratch folders of its conversions, output names reserved by
// an exclusive create, and what a program killed outright leaves for the next start to clean.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "engine/ConversionPaths.h"
#include "engine/OutputFile.h"
#include "engine/ProcessRunner.h"
#include "engine/RunFolder.h"
#include "tests/engine/support/Images.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::FolderEntries;
using test::ReadFile;
using test::WriteFile;

class RunFolderTest : public ::testing::Test {
protected:
    void TearDown() override { RemoveRunFolders(); }

    std::string Work() const { return cache_.file("Ornifex") + "/"; }

    // A child process that does work, tells through a pipe that it is done, then waits until
    // killed: a program that is still running, or, once killed, one killed outright.
    pid_t Child(const std::function<void()>& work) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ForgetRunFoldersForTesting();
            work();
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        return pid;
    }

    static void Kill(pid_t pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    test::TempDir cache_;
    test::ScopedEnv cacheEnv_{"XDG_CACHE_HOME", cache_.str()};
    test::TempDir dir_;
};

TEST_F(RunFolderTest, EachProgramHasItsOwnAndConversionsTheirsInsideIt) {
    const std::string run = RunFolder();
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(run, RunFolder()) << "one per program";
    EXPECT_EQ(FolderOf(run.substr(0, run.size() - 1)), Work());
    EXPECT_EQ(FileNameOf(run.substr(0, run.size() - 1)).rfind("run-", 0), 0u);

    std::string other;
    const pid_t child = Child([&] { WriteFile(dir_.file("other"), RunFolder()); });
    other = ReadFile(dir_.file("other"));
    EXPECT_NE(other, run);
    Kill(child);

    std::string scratchPath;
    {
        const TScratchFolder a, b;
        ASSERT_TRUE(a.ok() && b.ok());
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(FolderOf(a.path().substr(0, a.path().size() - 1)), run);
        WriteFile(a.path() + "left.bmp", "x");
        scratchPath = a.path();
    }
    EXPECT_FALSE(fs::exists(scratchPath)) << "a scratch folder goes with everything in it";

    RemoveRunFolders();
    EXPECT_FALSE(fs::exists(run));
}

TEST_F(RunFolderTest, StaleRunFoldersGoWhileLiveOnesStay) {
    const std::string mine = RunFolder();
    const pid_t live = Child([&] { WriteFile(dir_.file("live"), RunFolder()); });
    const std::string theirs = ReadFile(dir_.file("live"));
    const pid_t killed = Child([&] { WriteFile(dir_.file("killed"), RunFolder() + "c-page/page-001.bmp"); });
    const std::string page = ReadFile(dir_.file("killed"));
    fs::create_directories(FolderOf(page));
    WriteFile(page, "a page a killed run left behind");
    Kill(killed);
    // Folders of programs still starting are left alone unless they are old.
    fs::create_directories(Work() + ".new-recent");
    fs::create_directories(Work() + ".new-old");
    fs::last_write_time(Work() + ".new-old", fs::file_time_type::clock::now() - 2h);
    fs::create_directories(Work() + "run-nolock/c-x");

    RemoveStaleRunFolders();
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(theirs));
    EXPECT_FALSE(fs::exists(page));
    std::vector<std::string> kept{".new-recent", FileNameOf(mine.substr(0, mine.size() - 1)),
                                  FileNameOf(theirs.substr(0, theirs.size() - 1))};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(FolderEntries(Work()), kept);
    Kill(live);
    RemoveStaleRunFolders();
    EXPECT_FALSE(fs::exists(theirs)) << "gone once its program is";
}

TEST_F(RunFolderTest, AKilledRunsUnfinishedOutputsGoAndItsFinishedOnesStay) {
    ConvertSettings settings;
    settings.SaveFormat = FindOutputFormat("PNG");
    const std::string name = dir_.file("cat.jpg");
    const pid_t killed = Child([&] {
        TOutputFile* finished = new TOutputFile(settings, name, "PNG");
        WriteFile(finished->WorkingPath(), "finished picture");
        finished->Commit();
        // Left unfinished: the reservation and the tool's file, as a tool killed mid-write leaves them.
        TOutputFile* unfinished = new TOutputFile(settings, name, "PNG");
        WriteFile(unfinished->WorkingPath(), "half a pict");
    });
    std::vector<std::string> left = FolderEntries(dir_.str());
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].rfind(".ornifex-", 0), 0u);
    EXPECT_EQ(left[1], "cat (1).png");
    EXPECT_EQ(left[2], "cat.png");
    Kill(killed);
    RemoveStaleRunFolders();
    EXPECT_EQ(FolderEntries(dir_.str()), std::vector<std::string>{"cat.png"});
    EXPECT_EQ(ReadFile(dir_.file("cat.png")), "finished picture");

    // A file that took the place of a killed run's reservation is someone else's.
    const pid_t again = Child([&] { new TOutputFile(settings, name, "PNG"); });
    Kill(again);
    fs::remove(dir_.file("cat (1).png"));
    WriteFile(dir_.file("cat (1).png"), "");
    RemoveStaleRunFolders();
    EXPECT_EQ(FolderEntries(dir_.str()), (std::vector<std::string>{"cat (1).png", "cat.png"}));
}

TEST_F(RunFolderTest, AReservationTakesTheFirstNameThatNothingStandsAt) {
    ConvertSettings settings;
    settings.SaveFormat = FindOutputFormat("GIF");
    fs::create_directory(dir_.file("cat.gif"));
    fs::create_symlink(dir_.file("missing"), dir_.file("cat (1).gif"));
    {
        TOutputFile output(settings, dir_.file("cat.png"), "GIF");
        ASSERT_TRUE(output.ok());
        EXPECT_EQ(output.Path(), dir_.file("cat (2).gif"));
        EXPECT_EQ(FolderOf(output.WorkingPath()), dir_.str() + "/");
        EXPECT_EQ(output.WorkingPath().substr(output.WorkingPath().size() - 4), ".gif");
        // Nothing partial ever stands under the output name.
        WriteFile(output.WorkingPath(), "being written");
        EXPECT_EQ(fs::file_size(output.Path()), 0u);
    }
    EXPECT_FALSE(fs::exists(dir_.file("missing"))) << "never written through a dangling link";
    EXPECT_EQ(FolderEntries(dir_.str()), (std::vector<std::string>{"cat (1).gif", "cat.gif"}))
        << "an abandoned output leaves nothing";

    // An empty file from the tool is no output.
    TOutputFile empty(settings, dir_.file("cat.png"), "GIF");
    EXPECT_FALSE(empty.Commit());
}

TEST_F(RunFolderTest, WritersAtOnceNeverShareAName) {
    ConvertSettings settings;
    settings.SaveFormat = FindOutputFormat("PNG");
    const std::string name = dir_.file("cat.jpg");
    constexpr int kThreads = 8, kEach = 10, kPrograms = 3;
    // Threads of several programs, each reserving and filling names for the same source.
    std::vector<pid_t> programs;
    for (int p = 0; p < kPrograms; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ForgetRunFoldersForTesting();
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back([&, t] {
                    for (int i = 0; i < kEach; ++i) {
                        TOutputFile output(settings, name, "PNG");
                        WriteFile(output.WorkingPath(),
                                  std::to_string(p) + "/" + std::to_string(t) + "/" + std::to_string(i));
                        if (!output.Commit()) ::_exit(1);
                    }
                });
            for (auto& thread : threads) thread.join();
            RemoveRunFolders();
            ::_exit(0);
        }
        programs.push_back(pid);
    }
    for (const pid_t pid : programs) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> contents;
    const std::vector<std::string> names = FolderEntries(dir_.str());
    for (const std::string& file : names) contents.insert(ReadFile(dir_.file(file)));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kPrograms * kThreads * kEach));
    EXPECT_EQ(contents.size(), names.size()) << "an output was overwritten";
}

}  // namespace
}  // namespace ornifex
