#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/ProcessRunner.h"
#include "engine/ToolCommandLine.h"
#include "engine/ToolControl.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace ornifex {
namespace {

using namespace std::chrono_literals;
using test::ReadFile;
using test::TempDir;
using test::WaitUntil;
using test::WriteFile;
using ::testing::ElementsAreArray;

// Stand-in tools are small shell scripts, started directly through their #! line: how the runner
// treats a program's arguments, streams, children and end is what these tests are about, and a
// script shows each case plainly. Their sleeps are a tool busy for a while, on purpose.
std::string MakeTool(const std::string& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// Each argument on a line of its own, in brackets, so that blanks and empty ones show.
constexpr const char* kPrintArgs = "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

// True when pid has gone or is only waiting to be reaped by whoever inherited it.
bool ProcessEnded(pid_t pid) {
    if (::kill(pid, 0) != 0) return true;
    std::string line;
    try {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::getline(stat, line);
    } catch (const std::exception&) {
        return true;  // gone while being read
    }
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

class ProcessRunnerTest : public ::testing::Test {
protected:
    void TearDown() override { SetToolTimeLimitForTesting(0ms); }
    TempDir dir;
};

TEST_F(ProcessRunnerTest, ArgumentsAreSplitByTheRuntimeRules) {
    const std::string tool = MakeTool(dir.file("args"), kPrintArgs);
    EXPECT_EQ(RunAndCapture(tool, ""), "");
    EXPECT_EQ(RunAndCapture(tool, "   "), "");
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"a b\tc", {"[a]", "[b]", "[c]"}},
        {"\"/x y/in.png\" -quality 75 \"/x y/out.jpg\"",
         {"[/x y/in.png]", "[-quality]", "[75]", "[/x y/out.jpg]"}},
        {"\"ab\\\"c\" \"\\\\\" d", {"[ab\"c]", "[\\]", "[d]"}},
        {"a\\\\\\\\\"b c\" d", {"[a\\\\b c]", "[d]"}},
        {"\"a\"\"b c\" \"\"", {"[a\"b c]", "[]"}},
        {"$HOME `id` ; * |x", {"[$HOME]", "[`id`]", "[;]", "[*]", "[|x]"}},
    };
    for (const auto& [params, expected] : cases) {
        EXPECT_THAT(Lines(RunAndCapture(tool, params)), ElementsAreArray(expected)) << params;
    }
    // Every quoted name reaches the tool as itself.
    for (const std::string name : {"/a\"b.png", "/end\\", "/50%.pdf", "/x\" -evil \"y", "/t\tab"}) {
        EXPECT_THAT(Lines(RunAndCapture(tool, QuoteArg(name))), ElementsAreArray({"[" + name + "]"})) << name;
    }
}

TEST_F(ProcessRunnerTest, StandardOutputAndErrorInterleaveInWritingOrder) {
    EXPECT_EQ(RunAndCapture(MakeTool(dir.file("err"), "echo only-error >&2"), ""), "only-error\n");
    const std::string tool =
        MakeTool(dir.file("both"), "for i in 1 2 3 4 5 6; do echo out$i; echo err$i >&2; done; printf tail");
    EXPECT_EQ(RunAndCapture(tool, ""),
              "out1\nerr1\nout2\nerr2\nout3\nerr3\nout4\nerr4\nout5\nerr5\nout6\nerr6\ntail");
}

TEST_F(ProcessRunnerTest, ExitCodeIsNotRead) {
    EXPECT_EQ(RunAndCapture(MakeTool(dir.file("fails"), "exit 3"), ""), "");
    EXPECT_EQ(RunAndCapture(MakeTool(dir.file("says"), "echo said; exit 1"), ""), "said\n");
    const ToolRun killed = RunTool(MakeTool(dir.file("dies"), "echo before; kill -KILL $$"), "");
    EXPECT_EQ(killed.output, "before\n");
    EXPECT_FALSE(killed.timedOut);
}

TEST_F(ProcessRunnerTest, ToolThatCannotStartGivesNothing) {
    WriteFile(dir.file("not-executable"), "#!/bin/sh\necho hi\n");
    WriteFile(dir.file("no-interpreter"), "echo hi\n");
    ::chmod(dir.file("no-interpreter").c_str(), 0755);
    for (const std::string& tool :
         {dir.file("missing"), dir.file("not-executable"), dir.file("no-interpreter"), dir.str(),
          dir.file("missing/deeper/tool"), std::string()}) {
        const ToolRun run = RunTool(tool, "-x");
        EXPECT_EQ(run.output, "") << tool;
        EXPECT_FALSE(run.timedOut) << tool;
    }
}

TEST_F(ProcessRunnerTest, MegabytesOfOutputAreCollectedWhole) {
    const std::string tool =
        MakeTool(dir.file("big"), "head -c 8000000 /dev/zero | tr '\\000' 'a'; echo end >&2");
    const std::string out = RunAndCapture(tool, "");
    ASSERT_EQ(out.size(), 8000004u);
    EXPECT_EQ(out.find_first_not_of('a'), 8000000u);
    EXPECT_EQ(out.substr(8000000), "end\n");
}

TEST_F(ProcessRunnerTest, ChunksStopAtAZeroByteAndUtf8PassesThrough) {
    EXPECT_EQ(RunAndCapture(MakeTool(dir.file("zero"), "printf 'ab\\000cd'"), ""), "ab");
    // A character split between two reads comes out whole.
    const std::string text = std::string(254, 'a') + "\xC3\xA9 \xE2\x9C\x93 \xED\x95\x9C\xEA\xB8\x80";
    WriteFile(dir.file("text.txt"), text);
    EXPECT_EQ(RunAndCapture(MakeTool(dir.file("cat"), "cat text.txt"), ""), text);
}

TEST_F(ProcessRunnerTest, RunsInTheToolsOwnFolder) {
    std::filesystem::create_directories(dir.path() / "my \"vendor\" tools");
    const std::string folder = dir.file("my \"vendor\" tools");
    WriteFile(folder + "/beside.txt", "found beside the tool\n");
    const std::string tool = MakeTool(folder + "/tool", "pwd -P; cat beside.txt; " + std::string(kPrintArgs));
    const std::string expected =
        std::filesystem::canonical(folder).string() + "\nfound beside the tool\n[one]\n[two words]\n";
    EXPECT_EQ(RunAndCapture(tool, "one \"two words\""), expected);
}

TEST_F(ProcessRunnerTest, ReadsUntilEveryWriterHasClosed) {
    // The tool ends at once; its child keeps the stream open a little longer and is still heard.
    const std::string tool = MakeTool(dir.file("forks"), "(sleep 1; echo late) & echo early");
    const ToolRun run = RunTool(tool, "");
    EXPECT_EQ(run.output, "early\nlate\n");
    EXPECT_FALSE(run.timedOut);
}

TEST_F(ProcessRunnerTest, TimeLimitEndsTheToolAndEverythingItStarted) {
    SetToolTimeLimitForTesting(700ms);
    const std::string tool =
        MakeTool(dir.file("hangs"), "sleep 60 & echo $! > child.pid; echo started; sleep 60; echo never");
    const auto started = std::chrono::steady_clock::now();
    const ToolRun run = RunTool(tool, "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.output, "started\n");
    const pid_t child = std::stoi(ReadFile(dir.file("child.pid")));
    EXPECT_TRUE(WaitUntil([child] { return ProcessEnded(child); }))
        << "the tool's child outlived the time limit";
}

TEST_F(ProcessRunnerTest, TimeLimitCoversAChildThatHoldsTheStreamAfterTheToolEnded) {
    SetToolTimeLimitForTesting(700ms);
    const ToolRun run =
        RunTool(MakeTool(dir.file("lingers"), "sleep 60 & echo $! > child.pid; echo gone"), "");
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.output, "gone\n");
    const pid_t child = std::stoi(ReadFile(dir.file("child.pid")));
    EXPECT_TRUE(WaitUntil([child] { return ProcessEnded(child); }))
        << "the tool's child outlived the time limit";
}

TEST_F(ProcessRunnerTest, TimeLimitCoversAToolThatClosedItsOutput) {
    SetToolTimeLimitForTesting(700ms);
    const ToolRun run = RunTool(MakeTool(dir.file("silent"), "echo bye; exec >/dev/null 2>&1; sleep 60"), "");
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.output, "bye\n");
    // Closing early and ending in time is an ordinary run.
    SetToolTimeLimitForTesting(20s);
    const ToolRun quick =
        RunTool(MakeTool(dir.file("closes"), "echo x; exec >/dev/null 2>&1; sleep 0.3"), "");
    EXPECT_FALSE(quick.timedOut);
    EXPECT_EQ(quick.output, "x\n");
}

TEST_F(ProcessRunnerTest, ToolGetsOnlyTheStandardStreamsAndDefaultSignals) {
    // A descriptor opened without close-on-exec elsewhere in the program does not reach the tool.
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 3);
    const std::string fdTool = MakeTool(dir.file("fds"), "if [ -e /proc/$$/fd/" + std::to_string(stray) +
                                                             " ]; then echo leaked; fi; echo ok");
    EXPECT_EQ(RunAndCapture(fdTool, ""), "ok\n");
    ::close(stray);

    // Neither a blocked signal nor an ignored SIGPIPE of the caller's thread carries over.
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, &old);
    const auto oldPipe = ::signal(SIGPIPE, SIG_IGN);
    const std::string masked = RunAndCapture(MakeTool(dir.file("term"), "kill -TERM $$; echo survived"), "");
    const std::string piped = RunAndCapture(MakeTool(dir.file("pipe"), "yes | head -n 1"), "");
    ::signal(SIGPIPE, oldPipe);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    EXPECT_EQ(masked, "");
    EXPECT_EQ(piped, "y\n");
}

TEST_F(ProcessRunnerTest, OutputTooLargeToHoldEndsTheToolAndReleasesTheStream) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the process instead of throwing";
#endif
    const std::string tool = MakeTool(dir.file("floods"), "echo $$ > tool.pid; exec yes");
    auto openDescriptors = [] {
        const auto fds = std::filesystem::directory_iterator("/proc/self/fd");
        return std::distance(begin(fds), end(fds));
    };
    // In a child whose address space is capped a little above what it uses, so that collecting the
    // endless output runs out of memory.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SetToolTimeLimitForTesting(20s);
        const auto before = openDescriptors();
        unsigned long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t cap = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (96u << 20);
        const rlimit limit{cap, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
        try {
            RunTool(tool, "");
            ::_exit(3);
        } catch (const std::bad_alloc&) {
        }
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &unlimited);
        const pid_t toolPid = std::stoi(ReadFile(dir.file("tool.pid")));
        if (!ProcessEnded(toolPid)) ::_exit(4);
        ::_exit(openDescriptors() == before ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 3) << "the output was held whole";
    EXPECT_NE(WEXITSTATUS(status), 4) << "the tool was left running";
    EXPECT_NE(WEXITSTATUS(status), 5) << "the stream was left open";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ProcessRunnerTest, RunsFromSeveralThreadsAtOnce) {
    const std::string tool = MakeTool(dir.file("echo"), "sleep 0.2; printf '%s' \"$1\"");
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = RunAndCapture(tool, "run" + std::to_string(i)); });
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], "run" + std::to_string(i));
}

TEST_F(ProcessRunnerTest, AStopEndsTheToolAndItsGroupAtOnce) {
    const std::string tool =
        MakeTool(dir.file("hangs"), "sleep 60 & echo $! > child.pid; echo started; sleep 60; echo never");
    TStopSource stop;
    ToolRun run;
    std::thread worker([&] {
        const TJobScope scope(TJobContext{&stop, 0});
        run = RunTool(tool, "");
    });
    // The tool has started its child once it names it.
    EXPECT_TRUE(WaitUntil([&] { return !ReadFile(dir.file("child.pid")).empty(); }))
        << "the tool did not start";
    const auto asked = std::chrono::steady_clock::now();
    stop.RequestStop();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
    EXPECT_TRUE(run.stopped);
    EXPECT_TRUE(run.Unfinished());
    EXPECT_FALSE(run.timedOut);
    const pid_t child = std::stoi(ReadFile(dir.file("child.pid")));
    EXPECT_TRUE(WaitUntil([child] { return ProcessEnded(child); })) << "the tool's child outlived the stop";

    // Once stopped, a tool is not even started.
    const TJobScope scope(TJobContext{&stop, 0});
    const ToolRun later = RunTool(MakeTool(dir.file("marks"), "touch started"), "");
    EXPECT_TRUE(later.stopped);
    EXPECT_FALSE(std::filesystem::exists(dir.file("started")));
}

TEST_F(ProcessRunnerTest, AToolEndedByASignalIsUnfinished) {
    const ToolRun killed = RunTool(MakeTool(dir.file("dies"), "echo before; kill -KILL $$"), "");
    EXPECT_TRUE(killed.signalled);
    EXPECT_FALSE(killed.stopped);
    EXPECT_TRUE(killed.Unfinished());
    const ToolRun failed = RunTool(MakeTool(dir.file("fails"), "exit 3"), "");
    EXPECT_FALSE(failed.Unfinished()) << "the exit code of a tool that ended by itself is not read";
}

TEST_F(ProcessRunnerTest, TheToolGetsItsTemporaryFolderAndThreadCount) {
    const std::string tool = MakeTool(
        dir.file("env"), "echo \"$TMPDIR|$MAGICK_TEMPORARY_PATH|$MAGICK_THREAD_LIMIT|$ORNIFEX_KEPT\"");
    const test::ScopedEnv kept("ORNIFEX_KEPT", "kept");
    const test::ScopedEnv old("TMPDIR", "/elsewhere");
    EXPECT_EQ(RunAndCapture(tool, ""), "/elsewhere|||kept\n");
    const TJobScope scope(TJobContext{nullptr, 3});
    const std::string scratch = dir.str() + "/scratch/";
    EXPECT_EQ(RunTool(tool, "", ToolOptions{scratch}).output, scratch + "|" + scratch + "|3|kept\n");
}

TEST_F(ProcessRunnerTest, ToolsDieWithTheThreadThatStartedThem) {
    // A child process plays the program: it starts a tool and is killed outright while it runs.
    const std::string tool = MakeTool(dir.file("hangs"), "echo $$ > tool.pid; sleep 60");
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        RunTool(tool, "");
        ::_exit(0);
    }
    const bool started = WaitUntil([&] { return !ReadFile(dir.file("tool.pid")).empty(); });
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    ASSERT_TRUE(started) << "the tool did not start";
    const pid_t toolPid = std::stoi(ReadFile(dir.file("tool.pid")));
    EXPECT_TRUE(WaitUntil([toolPid] { return ProcessEnded(toolPid); })) << "the tool outlived the program";
}

TEST(ToolPathTest, IsBesideTheExecutable) {
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string folder = exe.substr(0, exe.rfind('/') + 1);
    EXPECT_EQ(ToolPath(kMagickTool), folder + "vendor/magick");
    EXPECT_EQ(ToolPath(kGhostscriptTool), folder + "vendor/gs");
    EXPECT_EQ(ToolPath(""), folder);
}

}  // namespace
}  // namespace ornifex
