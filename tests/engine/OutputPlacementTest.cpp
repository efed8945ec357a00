// How a finished output gets into a folder that others may write: the tools write only in the run
// folder, and the program moves the file into place through descriptors it holds, by a rename on one
// file system and by a copy onto another.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/ConversionPaths.h"
#include "engine/RasterConversion.h"
#include "engine/RunFolder.h"
#include "tests/engine/support/Images.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using test::FolderEntries;
using test::Probe;
using test::ReadFile;
using test::Settings;
using test::WriteFile;

constexpr uid_t kNobody = 65534;

// A tmpfs mounted on a folder of the test's, unmounted at the end.
class TTmpfs {
public:
    TTmpfs(const std::string& folder, const std::string& size) : FFolder(folder) {
        fs::create_directories(folder);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    ("size=" + size + ",mode=0700").c_str()) == 0)
            FMounted = true;
        else
            FError = std::strerror(errno);
    }
    ~TTmpfs() {
        if (FMounted) ::umount2(FFolder.c_str(), MNT_DETACH);
    }
    TTmpfs(const TTmpfs&) = delete;
    TTmpfs& operator=(const TTmpfs&) = delete;

    bool mounted() const { return FMounted; }
    const std::string& error() const { return FError; }

private:
    std::string FFolder;
    bool FMounted = false;
    std::string FError;
};

unsigned long long DeviceOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// Another user who may write the output folder, swapping as fast as it can every file of ours
// there that is not yet an output (an empty reservation, a hidden file) for a link to victim.
class TLinkSwapper {
public:
    TLinkSwapper(const std::string& folder, const std::string& victim) {
        int stop[2];
        if (::pipe(stop) != 0) return;
        FPid = ::fork();
        if (FPid == 0) {
            ::close(stop[1]);
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            long swaps = 0;
            pollfd told{stop[0], POLLIN, 0};
            while (::poll(&told, 1, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
                DIR* listing = ::opendir(folder.c_str());
                if (!listing) ::_exit(3);
                while (const dirent* entry = ::readdir(listing)) {
                    const std::string name = entry->d_name;
                    const std::string path = folder + "/" + name;
                    struct stat st {};
                    if (name.rfind(".swap-", 0) == 0 || ::lstat(path.c_str(), &st) != 0 ||
                        !S_ISREG(st.st_mode))
                        continue;
                    if (st.st_size != 0 && name.rfind(".ornifex-", 0) != 0) continue;
                    const std::string link = folder + "/.swap-" + std::to_string(swaps);
                    if (::symlink(victim.c_str(), link.c_str()) != 0) continue;
                    if (::rename(link.c_str(), path.c_str()) == 0)
                        ++swaps;
                    else
                        ::unlink(link.c_str());
                }
                ::closedir(listing);
            }
            ::_exit(swaps > 0 ? 0 : 4);
        }
        ::close(stop[0]);
        FStop = stop[1];
    }
    // True when it swapped at least one file.
    bool Finish() {
        if (FPid <= 0) return false;
        ::close(FStop);
        int status = 0;
        ::waitpid(FPid, &status, 0);
        FPid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ~TLinkSwapper() { Finish(); }
    TLinkSwapper(const TLinkSwapper&) = delete;
    TLinkSwapper& operator=(const TLinkSwapper&) = delete;

private:
    pid_t FPid = -1;
    int FStop = -1;
};

class OutputPlacement : public test::ConversionSandbox, public ::testing::WithParamInterface<bool> {
protected:
    // The run folder on a file system of its own when the parameter says so (not on the outputs').
    void SetUp() override {
        if (!GetParam()) return;
        tmpfs_ = std::make_unique<TTmpfs>(dir_.file("elsewhere"), "256m");
        if (!tmpfs_->mounted())
            GTEST_SKIP() << "cannot mount a tmpfs for the run folder: " << tmpfs_->error();
        elsewhere_ = std::make_unique<test::ScopedEnv>("XDG_CACHE_HOME", dir_.file("elsewhere"));
    }
    void TearDown() override {
        // The run folder on the tmpfs goes before it is unmounted, and the sandbox's own is checked.
        if (elsewhere_) {
            const std::vector<std::string> left = FolderEntries(RunFolder());
            EXPECT_TRUE(left == std::vector<std::string>{"lock"} ||
                        left == (std::vector<std::string>{"journal", "lock"}))
                << "files left in the run folder";
            RemoveRunFolders();
            elsewhere_.reset();
        }
        test::ConversionSandbox::TearDown();
        tmpfs_.reset();
    }

    std::unique_ptr<TTmpfs> tmpfs_;
    std::unique_ptr<test::ScopedEnv> elsewhere_;
};

TEST_P(OutputPlacement, OutputsLandWholeAndNumberedWithNothingLeftBeside) {
    fs::create_directory(dir_.file("out"));
    const std::string run = RunFolder();
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(DeviceOf(run) != DeviceOf(dir_.file("out")), GetParam());
    test::MakePng(dir_.file("cat.png"), 120, 80);
    test::MakeJpg(dir_.file("dog.jpg"), 90, 60);
    for (const char* format : {"JPG", "PNG"}) {
        ConvertSettings s = Settings(format);
        s.SavePath = dir_.file("out");
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(ConvertImage(s, dir_.file("cat.png"), "PNG", 0, ""));
            ASSERT_TRUE(ConvertImage(s, dir_.file("dog.jpg"), "JPG", 0, ""));
        }
    }
    EXPECT_EQ(FolderEntries(dir_.file("out")),
              (std::vector<std::string>{"cat (1).jpg", "cat (1).png", "cat.jpg", "cat.png", "dog (1).jpg",
                                        "dog (1).png", "dog.jpg", "dog.png"}));
    // Each whole, and with the rights a file made there has.
    const int made = ::open(dir_.file("made").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
    ASSERT_GE(made, 0);
    ::close(made);
    const fs::perms rights = fs::status(dir_.file("made")).permissions();
    for (const std::string& name : FolderEntries(dir_.file("out"))) {
        EXPECT_EQ(Probe(dir_.file("out/" + name)).width, name.rfind("cat", 0) == 0 ? 120 : 90) << name;
        EXPECT_EQ(fs::status(dir_.file("out/" + name)).permissions(), rights) << name;
    }
}

// The moment a tool or the program would write by name into the output folder, a link there could
// lead it to any file the user may write.
TEST_P(OutputPlacement, NoToolNorTheProgramWritesThroughALinkSwappedIntoTheOutputFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to play another user";
    const std::string out = dir_.file("out");
    fs::create_directory(out);
    ASSERT_EQ(::chmod(dir_.str().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(out.c_str(), 0777), 0);
    fs::create_directory(dir_.file("private"));
    const std::string victim = dir_.file("private/victim");
    const std::string precious = "this user's file, never an output";
    WriteFile(victim, precious);
    for (int i = 0; i < 4; ++i) test::MakePng(dir_.file("src" + std::to_string(i) + ".png"), 200, 150);

    TLinkSwapper swapper(out, victim);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            ConvertSettings s = Settings(t % 2 == 0 ? "JPG" : "PNG");
            s.SavePath = out;
            for (int i = 0; i < 6; ++i)
                ConvertImage(s, dir_.file("src" + std::to_string(t) + ".png"), "PNG", 0, "");
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(swapper.Finish()) << "the other user never got to swap a file: the test shows nothing";

    EXPECT_TRUE(ReadFile(victim) == precious) << "written through a link";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(victim)));
}

INSTANTIATE_TEST_SUITE_P(RunFolder, OutputPlacement, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "OnAnotherFileSystem" : "OnTheOutputsFileSystem";
                         });

// A copy onto a file system that fills up leaves neither a hidden file nor the reservation.
TEST(OutputCopy, AFullOutputFileSystemFailsTheFileAndLeavesNothing) {
    test::TempDir cache, dir;
    const test::ScopedEnv env("XDG_CACHE_HOME", cache.str());
    const TTmpfs small(dir.file("small"), "64k");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs for the output folder: " << small.error();
    test::MakeImage(dir.file("noise.png"), {"-size", "300x300", "xc:gray", "+noise", "Random"});
    ConvertSettings s = Settings("PNG");
    s.SavePath = dir.file("small");
    const TConversionResult result = ConvertImage(s, dir.file("noise.png"), "PNG", 0, "");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failure, TFailure::DiskFull);
    EXPECT_EQ(FolderEntries(dir.file("small")), std::vector<std::string>{});
    RemoveRunFolders();
}

}  // namespace
}  // namespace ornifex
