// ornifex-convert --watch itself: real inotify, real tools, files landing the ways programs make them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "cli/JsonText.h"
#include "cli/WatchCommand.h"
#include "tests/batch/support/Processes.h"
#include "tests/engine/support/Images.h"
#include "tests/support/Wait.h"

extern char** environ;

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::FolderEntries;
using test::ReadFile;
using test::WriteFile;

// Ghostscript spends a second and a half of its own time before it draws: long enough to change
// the file under it, however loaded the machine (a loaded one only makes it longer).
std::string SlowDocument(int variant) {
    return "\n% " + std::to_string(variant) +
           "\n/t0 usertime def { usertime t0 sub 1500 gt { exit } if } loop\n"
           "newpath 10 10 moveto 90 10 lineto 90 60 lineto closepath fill showpage\n";
}
constexpr const char* kQuickDocument =
    "\nnewpath 10 10 moveto 90 10 lineto 90 60 lineto closepath fill showpage\n";

struct TWatchRun {
    int status = -1;
    std::string out;
    std::string err;
};

class WatchCommandTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(in_); }

    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            test::WaitProgram(pid_);
        }
    }

    // Starts the program in dir_ without a display, with its own cache, its output into files.
    void Start(const std::vector<std::string>& args) {
        const std::string exe =
            (fs::read_symlink("/proc/self/exe").parent_path() / "ornifex-convert").string();
        std::vector<std::string> argv{exe};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        for (std::string& a : argv) argp.push_back(a.data());
        argp.push_back(nullptr);
        std::vector<std::string> env{"XDG_CACHE_HOME=" + cache_.str()};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("QT_", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0 &&
                entry.rfind("WAYLAND_", 0) != 0 && entry.rfind("XDG_CACHE_HOME=", 0) != 0)
                env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.str().c_str());
        posix_spawn_file_actions_addopen(&actions, 1, OutPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, ErrPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_EQ(posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argp.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // Starts the program as Start does, in a user namespace of its own whose inotify watches are
    // limited to limit, so that the limit is reached without touching the machine's. False when the
    // system gives no such namespace.
    bool StartLimited(const std::vector<std::string>& args, int limit) {
        const std::string exe =
            (fs::read_symlink("/proc/self/exe").parent_path() / "ornifex-convert").string();
        std::vector<std::string> argv{exe};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        for (std::string& a : argv) argp.push_back(a.data());
        argp.push_back(nullptr);
        const std::string cache = "XDG_CACHE_HOME=" + cache_.str(), limitText = std::to_string(limit);
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            char made = 0;
            if (::unshare(CLONE_NEWUSER) == 0) {
                const int fd = ::open("/proc/sys/user/max_inotify_watches", O_WRONLY);
                made = fd >= 0 && ::write(fd, limitText.data(), limitText.size()) > 0 ? 1 : 0;
            }
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &made, 1);
            if (!made) ::_exit(127);
            const int out = ::open(OutPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(ErrPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
                ::chdir(dir_.str().c_str()) != 0)
                ::_exit(127);
            ::setenv("XDG_CACHE_HOME", cache_.str().c_str(), 1);
            ::execv(exe.c_str(), argp.data());
            ::_exit(127);
        }
        ::close(ready[1]);
        char made = 0;
        const bool told = pid_ > 0 && ::read(ready[0], &made, 1) == 1;
        ::close(ready[0]);
        if (told && made) return true;
        if (pid_ > 0) test::WaitProgram(pid_);
        pid_ = -1;
        return false;
    }

    // Starts a watch and waits until its folders are watched.
    void StartWatch(const std::vector<std::string>& options) {
        std::vector<std::string> args{"--watch", "in"};
        args.insert(args.end(), options.begin(), options.end());
        Start(args);
        ASSERT_TRUE(test::WaitUntil([this] { return Err().find("watching ") != std::string::npos; }))
            << Err();
    }

    // Ends the program with sig and collects what it printed.
    TWatchRun Stop(int sig = SIGTERM) {
        TWatchRun run;
        ::kill(pid_, sig);
        run.status = test::WaitProgram(pid_);
        pid_ = -1;
        run.out = Out();
        run.err = Err();
        return run;
    }

    std::string OutPath() const { return cache_.file("out.txt"); }
    std::string ErrPath() const { return cache_.file("err.txt"); }
    std::string Out() const { return ReadFile(OutPath()); }
    std::string Err() const { return ReadFile(ErrPath()); }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // Waits until the records number count.
    ::testing::AssertionResult Records(std::size_t count) {
        if (test::WaitUntil([&] { return Lines(Out()).size() >= count; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "records:\n" << Out() << "errors:\n" << Err();
    }

    // Whether the program runs Ghostscript now.
    bool Drawing() const {
        const auto tools = test::DescendantsOf(pid_);
        return std::find(tools.begin(), tools.end(), "gs") != tools.end();
    }

    std::string In(const std::string& name) const { return in_ + "/" + name; }
    std::string Ok(const std::string& source, const std::string& output) const {
        return "ok   " + In(source) + " -> " + In(output);
    }

    // A picture made outside the folder, to be brought in.
    std::string Picture(const std::string& name) {
        const std::string path = cache_.file(name);
        if (!fs::exists(path)) test::MakePng(path, 64, 48);
        return path;
    }

    void ExpectNothingLeft() {
        EXPECT_FALSE(test::AnyProcessMentions(dir_.str())) << "a tool outlived the watch";
        EXPECT_EQ(FolderEntries(cache_.file("Ornifex")), std::vector<std::string>{}) << "run folders left";
    }

    test::TempDir cache_;
    test::TempDir dir_;
    std::string in_ = dir_.file("in");
    pid_t pid_ = -1;
};

TEST(WatchNames, HiddenAndUnfinishedNamesArePassedOver) {
    for (const char* name : {".a.png", ".ornifex-x1.webp", "a.png.part", "a.PNG.Part", "a.jpg.crdownload",
                             "a.png~", "a.png.partial", "a.png.tmp"})
        EXPECT_TRUE(PassedOverName(name)) << name;
    for (const char* name : {"a.png", "part", "a.party.png", "tmp.jpg", "a~b.png"})
        EXPECT_FALSE(PassedOverName(name)) << name;
}

TEST_F(WatchCommandTest, UsageErrorsAndAMissingFolderExitWithTwo) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--watch", "in", "-f", "png", "x.png"},
          {"--watch", "in", "-f", "png", "--files-from", "list"},
          {"--watch", "in", "-f", "png", "--dry-run"},
          {"--watch", "", "-f", "png"},
          {"--watch", "in"},
          {"--watch", "missing", "-f", "png"}}) {
        Start(args);
        EXPECT_EQ(test::WaitProgram(pid_), 2) << args[1] << " " << args.back();
        pid_ = -1;
        EXPECT_EQ(Out(), "");
        EXPECT_NE(Err(), "");
    }
    EXPECT_EQ(Err(), "ornifex-convert: cannot watch " + dir_.file("missing") + ": no such folder\n");
}

// What stands at the start and what lands later, in sub-folders new and old, each converted once;
// hidden files, unfinished downloads and what is no image are passed over, and a download
// converts once it takes its final name.
TEST_F(WatchCommandTest, ImagesPresentAndLandingConvertOnceEach) {
    fs::create_directories(In("sub"));
    fs::create_directories(In(".hidden"));
    fs::copy_file(Picture("a.png"), In("a.png"));
    fs::copy_file(Picture("a.png"), In("sub/b.png"));
    fs::copy_file(Picture("a.png"), In("done.png"));
    test::MakeSolidImage(In("done.webp"));  // converted by an earlier watch
    fs::copy_file(Picture("a.png"), In(".c.png"));
    fs::copy_file(Picture("a.png"), In(".hidden/d.png"));
    fs::copy_file(Picture("a.png"), In("e.png.part"));
    WriteFile(In("notes.txt"), "no image");

    StartWatch({"-f", "webp"});
    EXPECT_NE(Err().find("(2 folders, 2 files to convert)"), std::string::npos) << Err();
    ASSERT_TRUE(Records(2));

    fs::copy_file(Picture("a.png"), In("f.png"));
    fs::create_directories(In("new/deep"));
    fs::copy_file(Picture("a.png"), In("new/deep/g.png"));
    fs::rename(In("e.png.part"), In("e.png"));
    WriteFile(In("more.txt"), "no image either");
    ASSERT_TRUE(Records(5));

    const TWatchRun run = Stop();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  Ok("a.png", "a.webp"), Ok("e.png", "e.webp"), Ok("f.png", "f.webp"),
                                  Ok("new/deep/g.png", "new/deep/g.webp"), Ok("sub/b.png", "sub/b.webp")}));
    EXPECT_NE(run.err.find("watch ended: 5 converted\n"), std::string::npos) << run.err;
    EXPECT_EQ(test::Probe(In("new/deep/g.webp")).width, 64);
    EXPECT_EQ(
        FolderEntries(in_),
        (std::vector<std::string>{".c.png", ".hidden", "a.png", "a.webp", "done.png", "done.webp", "e.png",
                                  "e.webp", "f.png", "f.webp", "more.txt", "new", "notes.txt", "sub"}));
    EXPECT_EQ(FolderEntries(In(".hidden")), std::vector<std::string>{"d.png"});
    ExpectNothingLeft();
}

// A file written in pieces converts once it is closed, whole; one removed before it was finished
// never converts and stops nothing.
TEST_F(WatchCommandTest, AFileConvertsOnceWholeAndNotWhileWritten) {
    StartWatch({"-f", "webp"});
    const std::string bytes = ReadFile(Picture("a.png"));

    const int gone = ::open(In("gone.png").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(gone, 0);
    ASSERT_EQ(::write(gone, bytes.data(), bytes.size() / 2), static_cast<ssize_t>(bytes.size() / 2));
    fs::remove(In("gone.png"));
    ::close(gone);

    const int slow = ::open(In("slow.png").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(slow, 0);
    const std::size_t piece = bytes.size() / 4 + 1;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::size_t size = std::min(piece, bytes.size() - at);
        ASSERT_EQ(::write(slow, bytes.data() + at, size), static_cast<ssize_t>(size));
        // Longer than any pause the watch gives a closed file: an open one must wait for its close.
        std::this_thread::sleep_for(600ms);
        EXPECT_FALSE(fs::exists(In("slow.webp"))) << "converted before it was closed";
    }
    ::close(slow);
    ASSERT_TRUE(Records(1));
    // Another file after it: had the first converted twice, its second record would come first.
    fs::copy_file(Picture("a.png"), In("z.png"));
    ASSERT_TRUE(Records(2));

    const TWatchRun run = Stop();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{Ok("slow.png", "slow.webp"), Ok("z.png", "z.webp")}));
    const auto probe = test::Probe(In("slow.webp"));
    EXPECT_EQ(probe.width, 64);
    EXPECT_EQ(probe.height, 48);
    EXPECT_EQ(FolderEntries(in_), (std::vector<std::string>{"slow.png", "slow.webp", "z.png", "z.webp"}));
    ExpectNothingLeft();
}

struct TOutputPlace {
    const char* name;
    std::vector<std::string> options;
    const char* output;  // a.png's, under in/
};

void PrintTo(const TOutputPlace& place, std::ostream* out) { *out << place.name; }

class WatchOutputsTest : public WatchCommandTest, public ::testing::WithParamInterface<TOutputPlace> {};

// Its own outputs land in the folder watched, yet never convert again, while the watch runs or
// when it starts again; a file named like an output and written by someone else still converts.
TEST_P(WatchOutputsTest, OutputsInsideTheFolderAreNoSources) {
    fs::copy_file(Picture("a.png"), In("a.png"));
    StartWatch(GetParam().options);
    ASSERT_TRUE(Records(1));
    fs::copy_file(Picture("a.png"), In("b.png"));
    ASSERT_TRUE(Records(2));
    // Had an output converted, its record would come before this one's.
    fs::copy_file(Picture("a.png"), In("c.png"));
    ASSERT_TRUE(Records(3));
    const TWatchRun run = Stop();
    EXPECT_EQ(run.status, 0);
    const std::string output = GetParam().output;
    const auto named = [&](const std::string& name) {
        std::string path = output;
        path.replace(path.find('a'), 1, name);
        return path;
    };
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{Ok("a.png", output), Ok("b.png", named("b")),
                                                        Ok("c.png", named("c"))}));

    // Started again: everything has its output.
    const auto entries = FolderEntries(in_);
    StartWatch(GetParam().options);
    EXPECT_NE(Err().find("files to convert"), std::string::npos);
    EXPECT_NE(Err().find(" 0 files to convert)"), std::string::npos) << Err();
    const TWatchRun again = Stop();
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(FolderEntries(in_), entries);
    ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Places, WatchOutputsTest,
    ::testing::Values(
        TOutputPlace{"OwnFolderInside", {"-f", "png", "-o", "in/out"}, "out/a.png"},
        TOutputPlace{"OwnFolderKeptInside", {"-f", "png", "-o", "in/out", "--keep-folders"}, "out/in/a.png"},
        TOutputPlace{"Beside", {"-f", "webp"}, "a.webp"},
        TOutputPlace{"BesideInItsOwnFormat", {"-f", "png"}, "a (1).png"}),
    [](const ::testing::TestParamInfo<TOutputPlace>& place) { return std::string(place.param.name); });

// The end stops the tools at once: what was under way is stopped, nothing half-written stays, and
// a watch asked to end has done what it was for (status 0). Records are JSON here.
TEST_F(WatchCommandTest, SigtermMidConversionEndsAtOnceWithNothingHalfWritten) {
    fs::copy_file(Picture("a.png"), In("a.png"));
    WriteFile(In("loop.ai"), "\n{ } loop\n");
    StartWatch({"-f", "webp", "-j", "1", "--json"});
    ASSERT_TRUE(test::WaitUntil([this] { return Drawing(); })) << Out() << Err();
    const TWatchRun run = Stop(SIGTERM);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{JsonRecord(In("a.png"), true, {In("a.webp")}, ""),
                                                        JsonStoppedRecord(In("loop.ai"), {})}));
    EXPECT_NE(run.err.find("watch ended: 1 converted, 1 not converted\n"), std::string::npos) << run.err;
    EXPECT_EQ(FolderEntries(in_), (std::vector<std::string>{"a.png", "a.webp", "loop.ai"}));
    ExpectNothingLeft();
}

// A file changed while it converts is converted again, its first outputs gone; changed again
// then, it is reported, keeps no output and does not come back by itself.
TEST_F(WatchCommandTest, AFileChangedWhileConvertingIsTriedOnceMore) {
    StartWatch({"-f", "png", "-j", "1"});

    WriteFile(In("once.ai"), SlowDocument(1));
    ASSERT_TRUE(test::WaitUntil([this] { return Drawing(); }));
    WriteFile(In("once.ai"), kQuickDocument);
    ASSERT_TRUE(Records(1));
    EXPECT_EQ(Lines(Out()).front().rfind(Ok("once.ai", "once.png"), 0), 0u) << Out();
    EXPECT_EQ(FolderEntries(in_), (std::vector<std::string>{"once.ai", "once.png"}));

    WriteFile(In("twice.ai"), SlowDocument(1));
    ASSERT_TRUE(test::WaitUntil([this] { return Drawing(); }));
    WriteFile(In("twice.ai"), SlowDocument(2));
    ASSERT_TRUE(test::WaitUntil([this] { return !Drawing(); }));
    ASSERT_TRUE(test::WaitUntil([this] { return Drawing(); })) << "not tried again";
    WriteFile(In("twice.ai"), SlowDocument(3));
    ASSERT_TRUE(Records(2));
    // Had it come back, its record would come before this one's.
    fs::copy_file(Picture("a.png"), In("z.png"));
    ASSERT_TRUE(Records(3));

    const TWatchRun run = Stop();
    EXPECT_EQ(run.status, 0);
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], "FAIL " + In("twice.ai") + ": the file changed while it was converted");
    EXPECT_EQ(lines[2], "ok   " + In("z.png") + " -> " + In("z (1).png"));
    EXPECT_EQ(FolderEntries(in_),
              (std::vector<std::string>{"once.ai", "once.png", "twice.ai", "z (1).png", "z.png"}));
    ExpectNothingLeft();
}

// Past the system's limit of watches a watch says which limit it is and how to raise it: at the
// start it does not begin (watching a part would pass files over without a word); later, the
// folders it could not watch are named and the rest is watched on.
TEST_F(WatchCommandTest, TheWatchLimitIsNamedWithHowToRaiseIt) {
    fs::create_directories(In("a"));
    fs::create_directories(In("b"));
    if (!StartLimited({"--watch", "in", "-f", "webp"}, 2))
        GTEST_SKIP() << "no user namespace to limit watches in";
    EXPECT_EQ(test::WaitProgram(pid_), 1);
    pid_ = -1;
    EXPECT_EQ(Out(), "");
    const std::string err = Err();
    EXPECT_NE(err.find("limit of inotify watches"), std::string::npos) << err;
    EXPECT_NE(err.find("fs.inotify.max_user_watches"), std::string::npos) << err;
    EXPECT_NE(err.find("sudo sysctl fs.inotify.max_user_watches="), std::string::npos) << err;
    EXPECT_EQ(err.find("watching "), std::string::npos) << err;

    ASSERT_TRUE(StartLimited({"--watch", "in", "-f", "webp"}, 3));
    ASSERT_TRUE(test::WaitUntil([this] { return Err().find("watching ") != std::string::npos; })) << Err();
    fs::create_directories(In("c"));
    ASSERT_TRUE(test::WaitUntil([this] {
        return Err().find("cannot watch " + In("c")) != std::string::npos;
    })) << Err();
    fs::copy_file(Picture("a.png"), In("a/x.png"));
    ASSERT_TRUE(Records(1));
    const TWatchRun run = Stop();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Ok("a/x.png", "a/x.webp") + "\n");
    ExpectNothingLeft();
}

}  // namespace
}  // namespace ornifex
