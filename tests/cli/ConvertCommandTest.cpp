// ornifex-convert itself, with the real tools, no display and no toolkit platform.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <sstream>

#include "engine/RasterConversion.h"
#include "engine/RunFolder.h"
#include "tests/batch/support/Processes.h"
#include "tests/engine/support/Images.h"
#include "tests/support/Wait.h"

extern char** environ;

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::FolderEntries;
using test::Probe;
using test::ReadFile;
using test::WriteFile;

struct TCommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

class ConvertCommandTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir_.path()); }

    // The program's environment: this one without a display or a toolkit platform, with its own cache.
    std::vector<std::string> Environment() const {
        std::vector<std::string> env{"XDG_CACHE_HOME=" + cache_.str()};
        env.insert(env.end(), extraEnv_.begin(), extraEnv_.end());
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!extraEnv_.empty() &&
                (entry.rfind("HOME=", 0) == 0 || entry.rfind("XDG_DATA_HOME=", 0) == 0 ||
                 entry.rfind("XDG_CONFIG_HOME=", 0) == 0))
                continue;
            if (entry.rfind("QT_", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0 ||
                entry.rfind("WAYLAND_", 0) == 0 || entry.rfind("XDG_CACHE_HOME=", 0) == 0)
                continue;
            env.push_back(entry);
        }
        return env;
    }

    // Starts the program in dir_ with stdout and stderr into files (stderr onto errPath).
    pid_t Start(const std::vector<std::string>& args, const std::string& errPath = "",
                const std::string& inPath = "") {
        const std::string exe =
            (fs::read_symlink("/proc/self/exe").parent_path() / "ornifex-convert").string();
        std::vector<std::string> argv{exe};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        for (std::string& a : argv) argp.push_back(a.data());
        argp.push_back(nullptr);
        std::vector<std::string> env = Environment();
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.str().c_str());
        const std::string outPath = cache_.file("out.txt"),
                          err = errPath.empty() ? cache_.file("err.txt") : errPath;
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!inPath.empty()) posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argp.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    TCommandRun Finish(pid_t pid) {
        TCommandRun run;
        run.status = test::WaitProgram(pid);
        run.out = ReadFile(cache_.file("out.txt"));
        run.err = fs::exists(cache_.file("err.txt")) ? ReadFile(cache_.file("err.txt")) : "";
        fs::remove(cache_.file("out.txt"));
        fs::remove(cache_.file("err.txt"));
        return run;
    }

    TCommandRun Run(const std::vector<std::string>& args) { return Finish(Start(args)); }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    std::string Work() const { return cache_.file("Ornifex"); }

    test::TempDir cache_;
    test::TempDir dir_;
    std::vector<std::string> extraEnv_;  // replaces HOME, XDG_DATA_HOME and XDG_CONFIG_HOME
};

TEST_F(ConvertCommandTest, FoldersAndFilesConvertWithEveryOption) {
    fs::create_directories(dir_.file("in/sub"));
    fs::create_directories(dir_.file("in2"));
    test::MakePng(dir_.file("in/a.png"), 50, 40);
    test::MakePng(dir_.file("in/sub/a.png"), 60, 40);
    test::MakePng(dir_.file("in2/a.png"), 70, 40);
    WriteFile(dir_.file("in/notes.txt"), "not an image: passed over in a folder");
    test::MakePdf(dir_.file("doc.pdf"), 2, 144, 108);

    const TCommandRun run = Run({"-f", "WebP", "-o", "out/new", "--keep-folders", "-w", "30", "-q", "90",
                                 "-j", "2", "in", "in2", "doc.pdf"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "") << "no progress line when standard error is no terminal";
    const std::string out = dir_.file("out/new");
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  "ok   " + dir_.file("doc.pdf") + " -> " + out + "/doc-001.webp, " + out + "/doc-002.webp",
                  "ok   " + dir_.file("in/a.png") + " -> " + out + "/in/a.webp",
                  "ok   " + dir_.file("in/sub/a.png") + " -> " + out + "/in/sub/a.webp",
                  "ok   " + dir_.file("in2/a.png") + " -> " + out + "/in2/a.webp"}));
    for (const char* output : {"in/a.webp", "in/sub/a.webp", "in2/a.webp", "doc-001.webp", "doc-002.webp"}) {
        const auto probe = Probe(out + "/" + output);
        EXPECT_EQ(probe.format, "WEBP") << output;
        EXPECT_EQ(probe.width, 30) << output;
    }
    // Without --keep-folders the same names pile up as copies in one folder.
    const TCommandRun flat = Run({"-f", "png", "-o", "flat", "in", "in2"});
    EXPECT_EQ(flat.status, 0);
    EXPECT_EQ(FolderEntries(dir_.file("flat")),
              (std::vector<std::string>{"a (1).png", "a (2).png", "a.png"}));
    EXPECT_EQ(FolderEntries(Work()), std::vector<std::string>{}) << "run folders left";
}

TEST_F(ConvertCommandTest, JsonRecordsOneSourceEachAndTheStatusTellsOfFailures) {
    test::MakePng(dir_.file("good.png"), 40, 30);
    WriteFile(dir_.file("notes.txt"), "text");
    WriteFile(dir_.file("notes.png"), "text named like a picture");
    test::MakePdf(dir_.file("doc.pdf"), 2, 144, 108);
    const TCommandRun run = Run({"--json", "-f", "jpg", "good.png", "notes.txt", "notes.png", "missing.jpg",
                                 "doc.pdf", "./good.png", dir_.str() + "/good.png"});
    EXPECT_EQ(run.status, 1);
    const std::string at = dir_.str() + "/";
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  R"({"source": ")" + at + R"(doc.pdf", "ok": true, "outputs": [")" + at +
                      R"(doc-001.jpg", ")" + at + R"(doc-002.jpg"]})",
                  R"({"source": ")" + at + R"(good.png", "ok": true, "outputs": [")" + at + R"(good.jpg"]})",
                  R"({"source": ")" + at +
                      R"(missing.jpg", "ok": false, "outputs": [], "reason": "no such file or folder"})",
                  R"({"source": ")" + at +
                      R"(notes.png", "ok": false, "outputs": [], )"
                      R"("reason": "Not an image (the file holds text): improper image header"})",
                  R"({"source": ")" + at +
                      R"(notes.txt", "ok": false, "outputs": [], "reason": "Not a recognised image"})"}));
    EXPECT_EQ(Probe(at + "good.jpg").format, "JPEG");

    const TCommandRun good = Run({"-f", "gif", "--json", "good.png"});
    EXPECT_EQ(good.status, 0);
}

TEST_F(ConvertCommandTest, UsageErrorsExitWithTwoAndOneLine) {
    const TCommandRun bad = Run({"-f", "bmp", "x.png"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err,
              "ornifex-convert: unknown format 'bmp' (jpg, png, gif, webp, tiff, avif, heic or jxl)\n"
              "Try 'ornifex-convert --help'.\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"-f", "png"}, {"x.png"}, {"-f", "png", "-q", "x", "a"}, {"--nope"}})
        EXPECT_EQ(Run(args).status, 2);

    const TCommandRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* piece : {"--format", "--output", "--keep-folders", "--width", "--quality", "--jobs",
                              "--json", "--version", "Exit status", "Example"})
        EXPECT_NE(help.out.find(piece), std::string::npos) << piece;
    const TCommandRun version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("ornifex-convert ", 0), 0u);
}

// Folders named level below parent, depth of them, with file at the bottom: made and removed
// through descriptors, since their paths outgrow what the system takes.
class DeepFolders {
public:
    DeepFolders(const std::string& parent, int depth, const std::string& file, const std::string& bytes)
        : name_(200, 'd'), file_(file) {
        levels_.push_back(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (int i = 0; i < depth && levels_.back() >= 0; ++i) {
            ::mkdirat(levels_.back(), name_.c_str(), 0755);
            levels_.push_back(::openat(levels_.back(), name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
        const int out =
            ::openat(levels_.back(), file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        made_ = out >= 0 && ::write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (out >= 0) ::close(out);
        path_ = parent;
    }
    ~DeepFolders() {
        ::unlinkat(levels_.back(), file_.c_str(), 0);
        for (std::size_t i = levels_.size() - 1; i > 0; --i) {
            ::close(levels_[i]);
            ::unlinkat(levels_[i - 1], name_.c_str(), AT_REMOVEDIR);
        }
        ::close(levels_.front());
    }
    bool made() const { return made_; }
    // The first path down the chain that the system refuses, a folder's with its delimiter.
    std::string FirstTooLong() const {
        std::string path = path_;
        for (std::size_t i = 1; i < levels_.size(); ++i) {
            path += "/" + name_;
            if (path.size() + 1 >= PATH_MAX) return path;
        }
        return path + "/" + file_;
    }
    std::string File() const {
        std::string path = path_;
        for (std::size_t i = 1; i < levels_.size(); ++i) path += "/" + name_;
        return path + "/" + file_;
    }

private:
    std::string name_, file_, path_;
    std::vector<int> levels_;
    bool made_ = false;
};

// What cannot be converted is said, and a walk stays inside the folder named: a link there that
// leads out of it is not followed, while a link named on the command line is.
TEST_F(ConvertCommandTest, AnEmptyOrOverlongPathIsReportedAndAWalkStaysInside) {
    fs::create_directories(dir_.file("in"));
    fs::create_directories(dir_.file("outside"));
    test::MakePng(dir_.file("in/a.png"), 40, 30);
    test::MakePng(dir_.file("outside/c.png"), 40, 30);
    fs::create_directory_symlink("../outside", dir_.file("in/escape"));
    fs::create_directory_symlink("outside", dir_.file("linked"));
    test::MakePng(dir_.file("picture.png"), 8, 8);
    const DeepFolders deep(dir_.file("in"), 21, "x.png", ReadFile(dir_.file("picture.png")));
    ASSERT_TRUE(deep.made());
    ASSERT_GE(deep.File().size(), std::size_t{PATH_MAX});

    const TCommandRun run = Run({"-f", "gif", "", "in", deep.File()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{"FAIL " + deep.File() + ": path too long for the system",
                                        "FAIL " + deep.FirstTooLong() + ": path too long for the system",
                                        "FAIL : no such file or folder",
                                        "ok   " + dir_.file("in/a.png") + " -> " + dir_.file("in/a.gif")}));
    EXPECT_EQ(FolderEntries(dir_.file("outside")), std::vector<std::string>{"c.png"})
        << "the walk followed a link out of its folder";
    EXPECT_FALSE(fs::exists(dir_.file("picture.gif"))) << "the empty path walked the current folder";

    const TCommandRun linked = Run({"-f", "gif", "linked"});
    EXPECT_EQ(linked.out, "ok   " + dir_.file("linked/c.png") + " -> " + dir_.file("linked/c.gif") + "\n");
    EXPECT_EQ(FolderEntries(dir_.file("outside")), (std::vector<std::string>{"c.gif", "c.png"}));
}

class InterruptedCommandTest : public ConvertCommandTest, public ::testing::WithParamInterface<int> {};

// Stopped sources are no failures: only those under way say so, and the closing line counts them.
TEST_P(InterruptedCommandTest, ToolsEndAndNothingHalfWrittenIsLeft) {
    for (const char* name : {"loop1.ai", "loop2.ai"}) WriteFile(dir_.file(name), "\n{ } loop\n");
    test::MakeJpg(dir_.file("good.jpg"), 40, 30);
    test::MakePng(dir_.file("later.png"), 40, 30);
    const pid_t pid =
        Start({"-f", "png", "-j", "2", "good.jpg", "missing.png", "loop1.ai", "loop2.ai", "later.png"});
    // good.jpg's worker goes on to loop2.ai once it is done.
    EXPECT_TRUE(test::WaitUntil([pid] {
        const auto tools = test::DescendantsOf(pid);
        return std::count(tools.begin(), tools.end(), "gs") == 2;
    })) << "the two documents' tools did not start";
    const auto asked = std::chrono::steady_clock::now();
    ::kill(pid, GetParam());
    const TCommandRun run = Finish(pid);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 3s);
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{"FAIL " + dir_.file("missing.png") + ": no such file or folder",
                                        "ok   " + dir_.file("good.jpg") + " -> " + dir_.file("good.png"),
                                        "stop " + dir_.file("loop1.ai"), "stop " + dir_.file("loop2.ai")}));
    EXPECT_EQ(run.err, "interrupted: 1 converted, 1 failed, 3 not converted\n");
    EXPECT_FALSE(test::AnyProcessMentions(dir_.str())) << "a tool outlived the command";
    EXPECT_EQ(FolderEntries(dir_.str()),
              (std::vector<std::string>{"good.jpg", "good.png", "later.png", "loop1.ai", "loop2.ai"}));
    EXPECT_EQ(FolderEntries(Work()), std::vector<std::string>{});
}

// A document stopped half-way keeps the pages it finished, and its line or record lists them.
TEST_F(ConvertCommandTest, AStoppedDocumentListsThePagesItWrote) {
    test::MakePdf(dir_.file("doc.pdf"), 200, 72, 72);
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "json" : "text");
        std::vector<std::string> args{"-f", "png", "-j", "1", "doc.pdf"};
        if (json) args.insert(args.begin(), "--json");
        const pid_t pid = Start(args);
        const auto pages = [this] {
            std::vector<std::string> written;
            for (const std::string& name : FolderEntries(dir_.str()))
                if (name.rfind("doc-", 0) == 0) written.push_back(dir_.file(name));
            return written;
        };
        EXPECT_TRUE(test::WaitUntil([&] { return pages().size() >= 3; })) << "no pages were written";
        ::kill(pid, SIGINT);
        const TCommandRun run = Finish(pid);
        EXPECT_EQ(run.status, 130);
        const std::vector<std::string> written = pages();
        EXPECT_LT(written.size(), 200u) << "the document finished before the stop";
        std::string list;
        for (const std::string& page : written)
            list +=
                json ? (list.empty() ? "\"" : ", \"") + page + "\"" : (list.empty() ? " -> " : ", ") + page;
        EXPECT_EQ(run.out, json ? R"({"source": ")" + dir_.file("doc.pdf") +
                                      R"(", "ok": false, "stopped": true, "outputs": [)" + list + "]}\n"
                                : "stop " + dir_.file("doc.pdf") + list + "\n");
        EXPECT_EQ(run.err, "interrupted: 0 converted, 1 not converted\n");
        for (const std::string& page : written) fs::remove(page);
    }
    EXPECT_EQ(FolderEntries(Work()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedCommandTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& test) {
                             return std::string(sigabbrev_np(test.param));
                         });

TEST_F(ConvertCommandTest, GivesTheSameOutputsAsTheWindowsEngine) {
    test::MakeImage(dir_.file("photo.jpg"), {"-size", "120x90", "plasma:", "-quality", "92"});
    const test::ScopedEnv cache("XDG_CACHE_HOME", cache_.str());
    for (const std::string& format : test::OutputFormatNames()) {
        SCOPED_TRACE(format);
        ConvertSettings settings;
        settings.SaveFormat = FindOutputFormat(format);
        settings.Quality = 83;
        settings.UseWidth = true;
        settings.Width = 100;
        settings.SavePath = dir_.file("engine") + "/";
        fs::create_directories(settings.SavePath);
        ASSERT_TRUE(ConvertImage(settings, dir_.file("photo.jpg"), "JPG", 0, ""));
        ASSERT_EQ(Run({"-f", format, "-q", "83", "-w", "100", "-o", "command", "photo.jpg"}).status, 0);
        const std::string ext = "/photo." + test::Extension(format);
        const std::string a = dir_.file("engine") + ext, b = dir_.file("command") + ext;
        if (format == "PNG") {
            // A PNG carries the moment it was written; its pixels and everything else must agree.
            EXPECT_EQ(test::RunProgram({test::kIdentify, "-format", "%# %w %h %z %[channels]", a}),
                      test::RunProgram({test::kIdentify, "-format", "%# %w %h %z %[channels]", b}));
        } else {
            EXPECT_EQ(ReadFile(a), ReadFile(b)) << "not byte for byte the same";
        }
    }
    RemoveRunFolders();
}

TEST_F(ConvertCommandTest, AProgressLineOnlyOnATerminal) {
    test::MakePng(dir_.file("a.png"), 40, 30);
    test::MakePng(dir_.file("b.png"), 40, 30);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const pid_t pid = Start({"-f", "png", "a.png", "b.png"}, ::ptsname(master));
    std::string shown;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(master);
    const TCommandRun run = Finish(pid);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(shown.find("\r2/2 files, 0:00 elapsed"), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << "the line is cleared at the end";
    EXPECT_EQ(Lines(run.out).size(), 2u);
}

TEST_F(ConvertCommandTest, ListedPathsConvertAndADryRunWritesNothing) {
    // Names a line-based list could not carry, and one an option parser would misread.
    const std::vector<std::string> odd{"line\nbreak.png", "-dash.png", " space .png"};
    for (const std::string& name : odd) test::MakePng(dir_.file(name), 20, 10);
    test::MakePng(dir_.file("taken.png"), 20, 10);
    WriteFile(dir_.file("taken.webp"), "not ours");
    test::MakePdf(dir_.file("doc.pdf"), 2, 144, 108);
    std::string list;
    for (const std::string& name : odd) list += name + '\0';
    WriteFile(cache_.file("list"), list + "taken.png" + '\0' + "doc.pdf" + '\0');
    const std::vector<std::string> before = FolderEntries(dir_.str());

    const TCommandRun dry = Run({"-f", "webp", "--dry-run", "--files-from", cache_.file("list"), "-0"});
    EXPECT_EQ(dry.status, 0) << dry.out << dry.err;
    // In list order, as the batch would reserve them.
    EXPECT_EQ(dry.out, "dry  " + dir_.file("line\nbreak.png") + " -> " + dir_.file("line\nbreak.webp") +
                           "\n" + "dry  " + dir_.file("-dash.png") + " -> " + dir_.file("-dash.webp") + "\n" +
                           "dry  " + dir_.file(" space .png") + " -> " + dir_.file(" space .webp") + "\n" +
                           "dry  " + dir_.file("taken.png") + " -> " + dir_.file("taken (1).webp") + "\n" +
                           "dry  " + dir_.file("doc.pdf") + " -> " + dir_.file("doc-001.webp") + ", " +
                           dir_.file("doc-002.webp") + "\n");
    EXPECT_EQ(FolderEntries(dir_.str()), before) << "a dry run wrote";
    // Two sources of one name into one folder: the names the batch would give, in list order.
    fs::create_directory(dir_.file("sub"));
    test::MakePng(dir_.file("sub/taken.png"), 20, 10);
    const TCommandRun into = Run({"-f", "png", "--dry-run", "-o", "out", "taken.png", "sub/taken.png"});
    EXPECT_EQ(into.out, "dry  " + dir_.file("taken.png") + " -> " + dir_.file("out/taken.png") + "\n" +
                            "dry  " + dir_.file("sub/taken.png") + " -> " + dir_.file("out/taken (1).png") +
                            "\n");
    EXPECT_FALSE(fs::exists(dir_.file("out")));

    const TCommandRun run = Finish(Start({"-f", "webp", "--files-from", "-", "-0"}, "", cache_.file("list")));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const char* name :
         {" space .webp", "-dash.webp", "line\nbreak.webp", "taken (1).webp", "doc-001.webp", "doc-002.webp"})
        EXPECT_EQ(Probe(dir_.file(name)).format, "WEBP") << name;
    EXPECT_EQ(ReadFile(dir_.file("taken.webp")), "not ours");

    // One a line, as find prints them; an empty list is a usage error.
    WriteFile(cache_.file("lines"), "taken.png\r\n\n-dash.png");
    const TCommandRun lines = Run({"-f", "gif", "--files-from", cache_.file("lines")});
    EXPECT_EQ(lines.status, 0) << lines.out << lines.err;
    EXPECT_TRUE(fs::exists(dir_.file("taken.gif")) && fs::exists(dir_.file("-dash.gif")));
    WriteFile(cache_.file("empty"), "\n");
    EXPECT_EQ(Run({"-f", "gif", "--files-from", cache_.file("empty")}).status, 2);
    EXPECT_EQ(Run({"-f", "gif", "--files-from", cache_.file("missing")}).status, 2);
}

TEST_F(ConvertCommandTest, VerboseShowsEachToolAndQuietOnlyTheRecords) {
    test::MakePng(dir_.file("a.png"), 20, 10);
    const TCommandRun verbose = Run({"-f", "jpg", "-v", "a.png"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_EQ(verbose.out, "ok   " + dir_.file("a.png") + " -> " + dir_.file("a.jpg") + "\n");
    // The JPEG route: ImageMagick writes a bitmap, cjpeg encodes it (and ImageMagick told its limits).
    const std::string err = verbose.err;
    EXPECT_NE(err.find(" -quality 75 -outfile \""), std::string::npos) << err;
    EXPECT_NE(err.find(" \"" + dir_.file("a.png") + "[0]\" -auto-orient "), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;

    const TCommandRun quiet = Run({"-f", "png", "--quiet", "a.png", "missing.png"});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(Lines(quiet.out).size(), 2u) << quiet.out;
}

TEST_F(ConvertCommandTest, KeptDatesReachEveryOutput) {
    test::MakePng(dir_.file("photo.png"), 20, 10);
    test::MakePdf(dir_.file("doc.pdf"), 2, 144, 108);
    const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 5);
    fs::last_write_time(dir_.file("photo.png"), then);
    fs::last_write_time(dir_.file("doc.pdf"), then);
    const TCommandRun run = Run({"-f", "webp", "--keep-date", "photo.png", "doc.pdf"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const char* output : {"photo.webp", "doc-001.webp", "doc-002.webp"})
        EXPECT_EQ(fs::last_write_time(dir_.file(output)), then) << output;
    // Without the option an output is as new as its writing.
    ASSERT_EQ(Run({"-f", "gif", "photo.png"}).status, 0);
    EXPECT_GT(fs::last_write_time(dir_.file("photo.gif")), then + std::chrono::hours(24));
}

TEST_F(ConvertCommandTest, NamePatternsNumberSourcesInListOrder) {
    for (const char* name : {"b.png", "a.png", "c.png"}) test::MakePng(dir_.file(name), 20, 10);
    const std::vector<std::string> args{"-f", "gif",   "--name", "{n}-{name}", "-j",
                                        "3",  "b.png", "a.png",  "c.png"};
    std::vector<std::string> dryArgs = args;
    dryArgs.push_back("--dry-run");
    const TCommandRun dry = Run(dryArgs);
    EXPECT_EQ(dry.out, "dry  " + dir_.file("b.png") + " -> " + dir_.file("1-b.gif") + "\n" + "dry  " +
                           dir_.file("a.png") + " -> " + dir_.file("2-a.gif") + "\n" + "dry  " +
                           dir_.file("c.png") + " -> " + dir_.file("3-c.gif") + "\n");
    const TCommandRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(FolderEntries(dir_.str()),
              (std::vector<std::string>{"1-b.gif", "2-a.gif", "3-c.gif", "a.png", "b.png", "c.png"}));
    EXPECT_EQ(Run({"-f", "gif", "--name", "x/{name}", "a.png"}).status, 2);
}

// A dry run names a TIFF's and a PostScript file's pages as the run writes them, and an animation's
// line says it kept one frame.
TEST_F(ConvertCommandTest, PagesOfTiffsAndPostScriptAreNamedAlikeInADryRun) {
    test::MakeImage(dir_.file("scan.tif"), {"-size", "20x10", "xc:red", "-size", "20x10", "xc:blue"});
    WriteFile(dir_.file("print.ps"), "%!PS\n0 0 72 72 rectfill showpage\n0 0 72 72 rectfill showpage\n");
    test::MakeAnimatedGif(dir_.file("spin.gif"), 8, 8, 3);
    const std::vector<std::string> args{"-f", "png", "scan.tif", "print.ps", "spin.gif"};
    std::vector<std::string> dryArgs = args;
    dryArgs.push_back("--dry-run");
    const TCommandRun dry = Run(dryArgs);
    EXPECT_EQ(dry.out, "dry  " + dir_.file("scan.tif") + " -> " + dir_.file("scan-001.png") + ", " +
                           dir_.file("scan-002.png") + "\ndry  " + dir_.file("print.ps") + " -> " +
                           dir_.file("print-001.png") + ", " + dir_.file("print-002.png") + "\ndry  " +
                           dir_.file("spin.gif") + " -> " + dir_.file("spin.png") + "\n");
    const TCommandRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::string expected = dry.out;
    for (std::size_t at = expected.find("dry  "); at != std::string::npos; at = expected.find("dry  ", at))
        expected.replace(at, 5, "ok   ");
    expected.insert(expected.size() - 1, " (Only the first of its 3 frames was kept)");
    EXPECT_EQ(Lines(run.out), Lines(expected));
    EXPECT_EQ(Probe(dir_.file("scan-002.png")).width, 20);
}

TEST_F(ConvertCommandTest, ATakenNameIsSkippedWhenAskedAndThatIsNoFailure) {
    test::MakePng(dir_.file("a.png"), 20, 10);
    test::MakePng(dir_.file("b.png"), 20, 10);
    test::MakePdf(dir_.file("doc.pdf"), 2, 144, 108);
    WriteFile(dir_.file("a.gif"), "not ours");
    WriteFile(dir_.file("doc-001.gif"), "not ours either");
    WriteFile(dir_.file("doc-002.gif"), "nor this");
    const std::vector<std::string> args{"-f", "gif", "--if-exists", "skip", "a.png", "b.png", "doc.pdf"};
    std::vector<std::string> dryArgs = args;
    dryArgs.push_back("--dry-run");
    const std::string expected = "skip " + dir_.file("a.png") + ": " + dir_.file("a.gif") + " exists\n" +
                                 "ok   " + dir_.file("b.png") + " -> " + dir_.file("b.gif") + "\n" + "skip " +
                                 dir_.file("doc.pdf") + ": " + dir_.file("doc-001.gif") + " exists\n";
    const TCommandRun dry = Run(dryArgs);
    EXPECT_EQ(dry.status, 0);
    std::string dryExpected = expected;
    dryExpected.replace(dryExpected.find("ok   "), 5, "dry  ");
    EXPECT_EQ(dry.out, dryExpected);

    const TCommandRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(Lines(run.out), Lines(expected));
    EXPECT_EQ(ReadFile(dir_.file("a.gif")), "not ours");
    EXPECT_EQ(ReadFile(dir_.file("doc-001.gif")), "not ours either");
    EXPECT_EQ(ReadFile(dir_.file("doc-002.gif")), "nor this");
    EXPECT_EQ(Probe(dir_.file("b.gif")).format, "GIF");
    EXPECT_FALSE(fs::exists(dir_.file("a (1).gif")));

    const TCommandRun json = Run({"--json", "-f", "gif", "--if-exists=skip", "a.png"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "{\"source\": \"" + dir_.file("a.png") + "\", \"ok\": true, \"skipped\": true, " +
                            "\"outputs\": [], \"reason\": \"" + dir_.file("a.gif") + " exists\"}\n");
}

TEST_F(ConvertCommandTest, ReplacingSendsTheFileThatStoodToTheTrash) {
    // The trash of a home of the test's own, on the same file system as the files.
    const std::string home = dir_.file("home");
    fs::create_directories(home);
    extraEnv_ = {"HOME=" + home, "XDG_DATA_HOME=" + home + "/data"};
    const std::string trash = home + "/data/Trash";
    test::MakePng(dir_.file("a.png"), 20, 10);
    test::MakeJpg(dir_.file("a.jpg"), 20, 10);
    WriteFile(dir_.file("a.gif"), std::string("old\0bytes", 9));
    WriteFile(dir_.file("broken.png"), std::string("\x89PNG\r\n\x1a\n", 8) + "cut short");
    WriteFile(dir_.file("broken.gif"), "old too");

    const TCommandRun run =
        Run({"-f", "gif", "--if-exists", "replace", "-j", "1", "a.png", "a.jpg", "broken.png"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(Probe(dir_.file("a.gif")).format, "GIF");
    // The second output of the run never takes the first for a file that stood.
    EXPECT_EQ(Probe(dir_.file("a (1).gif")).format, "GIF");
    EXPECT_EQ(FolderEntries(trash + "/files"), std::vector<std::string>{"a.gif"});
    EXPECT_EQ(ReadFile(trash + "/files/a.gif"), std::string("old\0bytes", 9));
    const std::string info = ReadFile(trash + "/info/a.gif.trashinfo");
    EXPECT_NE(info.find("Path=" + dir_.file("a.gif") + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("DeletionDate="), std::string::npos) << info;
    // A conversion that fails leaves the file that stood where it was.
    EXPECT_EQ(ReadFile(dir_.file("broken.gif")), "old too");
    for (const std::string& name : FolderEntries(dir_.str()))
        EXPECT_NE(name.rfind(".ornifex-", 0), 0u) << name;

    // Where no trash can take it (GIO keeps none on a tmpfs), nothing is replaced.
    fs::create_directories(dir_.file("mnt"));
    if (::mount("tmpfs", dir_.file("mnt").c_str(), "tmpfs", 0, "size=4m") != 0) return;
    test::MakePng(dir_.file("mnt/p.png"), 20, 10);
    WriteFile(dir_.file("mnt/p.gif"), "stays");
    const TCommandRun refused = Run({"-f", "gif", "--if-exists", "replace", "mnt/p.png"});
    const std::string left = ReadFile(dir_.file("mnt/p.gif"));
    const std::vector<std::string> entries = FolderEntries(dir_.file("mnt"));
    ::umount2(dir_.file("mnt").c_str(), MNT_DETACH);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("could not move to the trash"), std::string::npos) << refused.out;
    EXPECT_EQ(left, "stays");
    EXPECT_EQ(entries, (std::vector<std::string>{"p.gif", "p.png"}));
}

TEST_F(ConvertCommandTest, ReplacedOriginalsGoToTheTrashOnlyOnceTheirOutputsStand) {
    const std::string home = dir_.file("home");
    fs::create_directories(home);
    extraEnv_ = {"HOME=" + home, "XDG_DATA_HOME=" + home + "/data"};
    const std::string trash = home + "/data/Trash";
    test::MakePng(dir_.file("a.png"), 20, 10);
    test::MakePdf(dir_.file("doc.pdf"), 2, 144, 108);
    test::MakeJpg(dir_.file("self.jpg"), 20, 10);
    WriteFile(dir_.file("broken.png"), std::string("\x89PNG\r\n\x1a\n", 8) + "cut short");
    const std::string a = ReadFile(dir_.file("a.png")), self = ReadFile(dir_.file("self.jpg"));

    const TCommandRun run = Run({"-f", "jpg", "--replace-originals", "a.png", "doc.pdf", "broken.png"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(Probe(dir_.file("a.jpg")).format, "JPEG");
    EXPECT_EQ(Probe(dir_.file("doc-002.jpg")).format, "JPEG");
    EXPECT_EQ(FolderEntries(trash + "/files"), (std::vector<std::string>{"a.png", "doc.pdf"}));
    EXPECT_EQ(ReadFile(trash + "/files/a.png"), a);
    EXPECT_NE(ReadFile(trash + "/info/a.png.trashinfo").find("Path=" + dir_.file("a.png") + "\n"),
              std::string::npos);
    // A conversion that failed keeps its source where it was.
    EXPECT_TRUE(fs::exists(dir_.file("broken.png")));

    // A source under its own output's name is replaced by it, the original in the trash; the
    // output keeps the original's time when asked.
    const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(dir_.file("self.jpg"), then);
    const TCommandRun same = Run({"-f", "jpg", "-q", "40", "--replace-originals", "--keep-date", "self.jpg"});
    EXPECT_EQ(fs::last_write_time(dir_.file("self.jpg")), then);
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    EXPECT_EQ(same.out, "ok   " + dir_.file("self.jpg") + " -> " + dir_.file("self.jpg") + "\n");
    EXPECT_EQ(ReadFile(trash + "/files/self.jpg"), self);
    EXPECT_NE(ReadFile(dir_.file("self.jpg")), self);
    EXPECT_FALSE(fs::exists(dir_.file("self (1).jpg")));

    EXPECT_EQ(Run({"-f", "jpg", "--replace-originals", "-o", "out", "a.jpg"}).status, 2);
}

class PresetCommandTest : public ConvertCommandTest {
protected:
    void SetUp() override {
        ConvertCommandTest::SetUp();
        extraEnv_ = {"HOME=" + cache_.str(), "XDG_DATA_HOME=" + cache_.file("data"),
                     "XDG_CONFIG_HOME=" + cache_.file("config")};
    }
    std::string PresetsFile() const { return cache_.file("config/Morvane/Ornifex-presets.toml"); }
};

TEST_F(PresetCommandTest, SavedListedUsedOverriddenAndDeleted) {
    // Stored without paths: nothing converts, and a relative output folder is kept absolute.
    const TCommandRun half = Run({"--save-preset", "half", "-f", "png", "--scale", "50", "-o", "out"});
    EXPECT_EQ(half.status, 0) << half.err;
    EXPECT_FALSE(fs::exists(dir_.file("out")));
    EXPECT_EQ(Run({"--save-preset", "web page", "-f", "webp", "--width", "40", "-q", "90"}).status, 0);
    EXPECT_EQ(Run({"--list-presets"}).out, "half\nweb page\n");

    test::MakePng(dir_.file("a.png"), 100, 60);
    const TCommandRun used = Run({"--preset", "half", "a.png"});
    ASSERT_EQ(used.status, 0) << used.err;
    EXPECT_EQ(Probe(dir_.file("out/a.png")).width, 50);
    // The options given beside it win: the format and the size; the rest stays the preset's.
    const TCommandRun over = Run({"--preset", "half", "--width", "20", "-f", "gif", "a.png"});
    ASSERT_EQ(over.status, 0) << over.err;
    EXPECT_EQ(Probe(dir_.file("out/a.gif")).width, 20);
    // Saved over a preset and converting in the same run.
    const TCommandRun saved =
        Run({"--preset", "web page", "--save-preset", "web page", "-o", "web", "a.png"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(Probe(dir_.file("web/a.webp")).width, 40);
    EXPECT_NE(ReadFile(PresetsFile()).find("output = \"" + dir_.file("web") + "\""), std::string::npos);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--preset", "nope", "a.png"}, {"--delete-preset", "nope"}}) {
        const TCommandRun unknown = Run(args);
        EXPECT_EQ(unknown.status, 2);
        EXPECT_NE(unknown.err.find("unknown preset 'nope'"), std::string::npos) << unknown.err;
    }
    EXPECT_EQ(Run({"--delete-preset", "half"}).status, 0);
    EXPECT_EQ(Run({"--list-presets"}).out, "web page\n");
    // A preset needs its format, and a name a file manager can show.
    EXPECT_EQ(Run({"--save-preset", "x", "-q", "50"}).status, 2);
    EXPECT_EQ(Run({"--save-preset", "a/b", "-f", "png"}).status, 2);
    EXPECT_EQ(Run({"--list-presets", "a.png"}).status, 2);
}

TEST_F(PresetCommandTest, ABrokenFileIsReportedWithItsLineAndKept) {
    fs::create_directories(fs::path(PresetsFile()).parent_path());
    const std::string broken = "[web]\nformat = \"webp\"\n# mine\nquality = 101\n";
    WriteFile(PresetsFile(), broken);
    test::MakePng(dir_.file("a.png"), 10, 10);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--preset", "web", "a.png"},
                                                 {"--list-presets"},
                                                 {"--delete-preset", "web"},
                                                 {"--save-preset", "other", "-f", "png"}}) {
        const TCommandRun run = Run(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find(PresetsFile() + ":4: quality"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFile(PresetsFile()), broken);
    EXPECT_FALSE(fs::exists(dir_.file("a.webp")));
}

// ornifex-convert has no catalogue: the window program the install runs writes the entries again.
TEST_F(PresetCommandTest, SavingAndDeletingRefreshAnInstalledFileManagerMenu) {
    const std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / "ornifex").string();
    if (!fs::exists(program)) GTEST_SKIP() << "built without the window";
    const std::string scripts = cache_.file("data/nautilus/scripts/Convert with Ornifex");
    // Nothing installed: nothing is made.
    ASSERT_EQ(Run({"--save-preset", "mail", "-f", "jpg", "--long-edge", "800"}).status, 0);
    EXPECT_FALSE(fs::exists(scripts));

    pid_t pid = -1;
    std::vector<std::string> env = Environment();
    env.insert(env.begin(), "LC_ALL=en_US.UTF-8");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string option = "--install-file-manager-actions";
    std::string exe = program;
    char* argv[] = {exe.data(), option.data(), nullptr};
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    ASSERT_EQ(test::WaitProgram(pid), 0);
    ASSERT_TRUE(fs::exists(scripts + "/mail"));
    EXPECT_NE(ReadFile(scripts + "/mail").find(" /auto --preset 'mail' \"$@\""), std::string::npos);

    ASSERT_EQ(Run({"--save-preset", "web", "-f", "webp"}).status, 0);
    EXPECT_TRUE(fs::exists(scripts + "/web"));
    EXPECT_NE(ReadFile(cache_.file("config/Thunar/uca.xml")).find("/auto --preset 'web' %F"),
              std::string::npos);
    ASSERT_EQ(Run({"--delete-preset", "mail"}).status, 0);
    EXPECT_FALSE(fs::exists(scripts + "/mail"));
    EXPECT_TRUE(fs::exists(scripts + "/web"));
}

}  // namespace
}  // namespace ornifex
