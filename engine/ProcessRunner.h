#pragma once
// Running external tools.
// Every function here is callable from any thread (the batch worker runs the tools); none keeps
// state between calls except the time limit that tests may shorten.
#include <chrono>
#include <functional>
#include <string>

namespace ornifex {

// Relative tool paths, under the executable's folder.
inline constexpr const char* kMagickTool = "vendor/magick";
inline constexpr const char* kCjpegTool = "vendor/cjpeg";
inline constexpr const char* kGhostscriptTool = "vendor/gs";
inline constexpr const char* kHeifEncTool = "vendor/heif-enc";  // libheif's encoder: AVIF and HEIC
inline constexpr const char* kCjxlTool = "vendor/cjxl";         // JPEG XL's encoder

// A tool run that has not ended after this long is ended with everything it started.
inline constexpr std::chrono::minutes kToolTimeLimit{30};

// The running executable's own file, links resolved; "" when the system will not tell.
std::string ProgramPath();

// The executable's folder with its trailing delimiter, followed by relative.
std::string ToolPath(const std::string& relative);

// What one tool run gave: its standard output and error as written, and how it ended. A tool ended
// for running past the time limit, by a stop, or by any signal may have been cut short: any file it
// was writing must be treated as unfinished.
struct ToolRun {
    std::string output;
    bool timedOut = false;
    bool stopped = false;    // ended by the job's stop source
    bool signalled = false;  // ended by a signal, ours or another's
    int exitCode = -1;       // the tool's exit status when it exited by itself, else -1
    bool Unfinished() const { return timedOut || stopped || signalled; }
};

// Where a tool keeps its temporary files: TMPDIR and ImageMagick's MAGICK_TEMPORARY_PATH name it,
// so that a killed tool's leftovers are removed with the folder and Ghostscript's permission for
// its temporary folder reaches no shared one. "" leaves the environment as it is.
struct ToolOptions {
    std::string tempFolder;
    // A shorter limit than kToolTimeLimit, for a tool whose result is only worth waiting so long
    // for; zero keeps kToolTimeLimit.
    std::chrono::milliseconds timeLimit{0};
};

// Runs tool with a Windows-style parameter string (split by the C runtime's rules, never by a
// shell), in the tool's own folder, and collects its standard output and error in writing order
// until every writer has closed them; then reaps it, keeping its exit status.
// Blocks until then, until the time limit has passed, or until the calling thread's job is
// stopped: the tool and every process in its process group are then killed. The tool also dies
// with the calling thread, so a program killed outright leaves no tool running. With a job that
// names a thread count, ImageMagick is told it (MAGICK_THREAD_LIMIT). output is "" when the tool
// cannot be started.
ToolRun RunTool(const std::string& tool, const std::string& params, const ToolOptions& options = {});

// Hands every later tool's full command line to observer before it starts (any thread, at once
// from several); an empty observer hands none. Set before any tool runs.
void SetToolLineObserver(std::function<void(const std::string&)> observer);

// RunTool's output alone.
std::string RunAndCapture(const std::string& tool, const std::string& params);

// Replaces kToolTimeLimit for later runs (tests only); a zero or negative value restores it.
void SetToolTimeLimitForTesting(std::chrono::milliseconds limit);

}  // namespace ornifex
