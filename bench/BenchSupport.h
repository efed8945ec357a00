#pragma once
// Pieces the benchmarks share: timing, a shell loop of the engine's own tool commands, and a
// generated corpus of images.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/RasterConversion.h"

namespace ornifex::bench {

double Seconds(const std::function<void()>& work);

// Runs argv directly (no shell in between) with its output discarded; true when it exited 0.
bool Run(const std::vector<std::string>& argv);

// A sample picture made by the tests' image maker; the benchmark ends when it cannot be made.
void MakeSample(const std::string& path, const std::vector<std::string>& args);
// A sample PDF written by Ghostscript from postScript, likewise.
void MakeSampleDocument(const std::string& path, const std::string& postScript);

// A word for the shell, quoted so that it stands for itself.
std::string ShellQuoted(const std::string& word);

// The shell commands doing what the engine does for the one file "$f": the same tool commands,
// the output into "$OUT/$b.$EXT", temporary files in "$W" (which the caller sets, and which must
// be a folder of this file's own when several run at once).
std::vector<std::string> ShellSteps(const ConvertSettings& s, const std::string& format);

// A shell script doing what the engine does for one batch of inFolder/pattern: the same tool
// commands, one file after another, outputs into outFolder, temporary files in workFolder.
std::string ShellLoop(const ConvertSettings& s, const std::string& format, const std::string& inFolder,
                      const std::string& pattern, const std::string& outFolder,
                      const std::string& workFolder);

struct Corpus {
    std::string label;
    std::string folder;
    std::string pattern;
    std::string format;  // the detected format name
    std::vector<std::string> files;
};

// count copies of one noisy picture of width x height, drawn from look ("gradient:...").
Corpus MakeCorpus(const std::string& root, const std::string& label, const std::string& ext,
                  const std::string& format, int count, int width, int height, const std::string& look);

// Removes folder's contents (and makes it when missing).
void Clear(const std::string& folder);

// argv[index] as a positive number, else fallback.
int Arg(int argc, char** argv, int index, int fallback);

// A fresh temporary folder for a corpus.
std::string MakeBenchRoot();

// The bare work of a folder walk: every entry listed, every file opened, 17 bytes read, closed;
// the files counted.
std::size_t BareWalk(const std::string& dir);

}  // namespace ornifex::bench
