// The run folder of each program, the scratch folders of its conversions, output names reserved by
// an exclusive create, and what a program killed outright leaves for the next start to clean.
#include <gtest/gtest.h>
#include <pwd.h>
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

    // A journal's record that path was made, with the identity it has now, as if this program
    // had made it.
    static std::string MadeRecord(int id, const std::string& kind, const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        return "+ " + std::to_string(id) + " " + kind + " " + std::to_string(st.st_dev) + " " +
               std::to_string(st.st_ino) + " " + std::to_string(mtime) + " " + std::to_string(path.size()) +
               "\n" + path + "\n";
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

    std::string scratchPath, emptyPath;
    {
        const TScratchFolder a, b;
        ASSERT_TRUE(a.ok() && b.ok());
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(FolderOf(a.path().substr(0, a.path().size() - 1)), run);
        WriteFile(a.path() + "left.bmp", "x");
        scratchPath = a.path();
        emptyPath = b.path();
    }
    EXPECT_FALSE(fs::exists(scratchPath)) << "a scratch folder goes with everything in it";
    EXPECT_FALSE(fs::exists(emptyPath));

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
    // The tool's half-written file is in the killed run's own folder, not beside the outputs.
    EXPECT_EQ(FolderEntries(dir_.str()), (std::vector<std::string>{"cat (1).png", "cat.png"}));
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

// A journal lists what a killed run leaves for the next start to delete, so whoever could put one
// where a run of this program looks could delete what this user may. Each lists, under their true
// identities, files of this user's: an empty one as a reservation, and one with bytes as a copy (a
// planted one says "T", an older run's tool file, deleted whatever it held before).
TEST_F(RunFolderTest, OnlyThisUsersOwnJournalsDeleteAndOnlyTheVeryFilesTheirRunsMade) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make folders that another user owns";
    const uid_t nobody = 65534;
    const auto files = [&](const std::string& tag) {
        WriteFile(dir_.file(tag + "-empty"), "");
        WriteFile(dir_.file(tag + "-full"), "the user's own file");
        return std::vector<std::string>{dir_.file(tag + "-empty"), dir_.file(tag + "-full")};
    };
    const auto plant = [&](const std::string& runFolder, uid_t owner,
                           const std::vector<std::string>& listed) {
        fs::create_directories(runFolder);
        std::string journal;
        const std::string copy = owner == 0 ? "C" : "T";
        for (std::size_t i = 0; i < listed.size(); ++i)
            journal +=
                MadeRecord(static_cast<int>(i) + 1, fs::file_size(listed[i]) == 0 ? "R" : copy, listed[i]);
        WriteFile(runFolder + "/journal", journal);
        for (const std::string& entry : {runFolder + "/journal", runFolder})
            EXPECT_EQ(::lchown(entry.c_str(), owner, owner), 0) << entry;
    };

    // A cache folder another user owns is not used at all (the private fallback goes elsewhere).
    {
        const test::TempDir temp;
        const test::ScopedEnv tmpdir("TMPDIR", temp.str());
        const test::TempDir theirs;
        const test::ScopedEnv cache("XDG_CACHE_HOME", theirs.str());
        plant(theirs.file("Ornifex/run-planted"), nobody, files("a"));
        for (const std::string& folder : {theirs.file("Ornifex"), theirs.str()})
            ASSERT_EQ(::chown(folder.c_str(), nobody, nobody), 0);
        RemoveStaleRunFolders();
        EXPECT_TRUE(fs::exists(theirs.file("Ornifex/run-planted/journal")))
            << "another user's folder was used";
    }
    // A run folder that another user put in this user's work folder.
    ASSERT_FALSE(RunFolder().empty());
    plant(Work() + "run-planted", nobody, files("b"));
    // This user's own stale run, with files still as it made them and files put in their places.
    const std::vector<std::string> made = files("c"), replaced = files("d");
    std::vector<std::string> listed = made;
    listed.insert(listed.end(), replaced.begin(), replaced.end());
    plant(Work() + "run-own", 0, listed);
    for (const std::string& file : replaced) {
        fs::rename(file, file + ".made");
        fs::copy_file(file + ".made", file);
        fs::last_write_time(file, fs::last_write_time(file + ".made"));
    }

    RemoveStaleRunFolders();
    for (const std::string tag : {"a", "b", "d"})
        for (const char* kind : {"-empty", "-full"})
            EXPECT_TRUE(fs::exists(dir_.file(tag + kind))) << tag + kind << " was deleted";
    EXPECT_TRUE(fs::exists(Work() + "run-planted/journal")) << "another user's run is not this program's";
    EXPECT_FALSE(fs::exists(Work() + "run-own")) << "this user's stale run goes";
    for (const std::string& file : made) EXPECT_FALSE(fs::exists(file)) << "the very file the run made stays";
}

TEST_F(RunFolderTest, AReservationTakesTheFirstNameThatNothingStandsAt) {
    ConvertSettings settings;
    settings.SaveFormat = FindOutputFormat("GIF");
    fs::create_directory(dir_.file("cat.gif"));
    fs::create_symlink(dir_.file("missing"), dir_.file("cat (1).gif"));
    std::string workingPath;
    {
        TOutputFile output(settings, dir_.file("cat.png"), "GIF");
        ASSERT_TRUE(output.ok());
        EXPECT_EQ(output.Path(), dir_.file("cat (2).gif"));
        // The tool writes in this program's private run folder, under the extension it reads.
        workingPath = output.WorkingPath();
        EXPECT_EQ(workingPath.rfind(RunFolder(), 0), 0u);
        EXPECT_EQ(workingPath.substr(workingPath.size() - 4), ".gif");
        // Nothing partial ever stands under the output name.
        WriteFile(workingPath, "being written");
        EXPECT_EQ(fs::file_size(output.Path()), 0u);
    }
    EXPECT_FALSE(fs::exists(workingPath)) << "the tool's file goes";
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
