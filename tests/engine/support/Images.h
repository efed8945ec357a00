#pragma once
// Making small images with the real tools and reading back what a conversion wrote.
// Also a sandbox for conversion tests: its own output folder and work folder, the latter checked
// empty at the end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/RasterConversion.h"
#include "tests/support/TempDir.h"

namespace ornifex::test {

inline constexpr const char* kImageMagick = "/usr/bin/convert";
inline constexpr const char* kIdentify = "/usr/bin/identify";
inline constexpr const char* kGhostscript = "/usr/bin/gs";

// Runs a program directly (no shell) and returns what it printed on both streams.
std::string RunProgram(const std::vector<std::string>& argv);

// A fresh image made by ImageMagick: "args" describe the picture, path is written literally.
void MakeImage(const std::string& path, const std::vector<std::string>& args);
void MakePng(const std::string& path, int width, int height);
void MakeJpg(const std::string& path, int width, int height);
void MakeAnimatedGif(const std::string& path, int width, int height, int frames);
void MakeSvg(const std::string& path, int width, int height);
// A PDF of pages pages of width x height points, written by Ghostscript from PostScript.
void MakePdf(const std::string& path, int pages, int width, int height);
// The bytes of a hand-made PDF with one page per MediaBox ("[0 0 200 100]"), each a filled square.
std::string PdfWithPageBoxes(const std::vector<std::string>& mediaBoxes);
// Runs Ghostscript's pdfwrite on a PostScript program of our own.
void MakePdfFromPostScript(const std::string& path, const std::string& postScript);

// What ImageMagick sees in a file: its format of the first frame, the first frame's size and the
// number of frames. format is "" when the file is not an image.
struct ImageProbe {
    std::string format;
    int width = 0;
    int height = 0;
    int frames = 0;
};
ImageProbe Probe(const std::string& path);

// Runs check in a child process that has given up root (when the tests run as root), so that file
// permissions hold. Returns 0 when check was true, 1 when false, 2 when root could not be given up.
int InChildWithoutRoot(const std::function<bool()>& check);

// File names in a folder, sorted; "" entries never.
std::vector<std::string> FolderEntries(const std::string& folder);

// A test that converts: XDG_CACHE_HOME points at a folder of its own, and the work folder under it
// must be empty when the test ends.
class ConversionSandbox : public ::testing::Test {
protected:
    ConversionSandbox();
    void TearDown() override;

    TempDir cache_;
    ScopedEnv cacheEnv_;
    TempDir dir_;  // inputs and outputs
    std::string WorkFolderPath() const;
};

// Default settings with saveFormat as the output format.
ConvertSettings Settings(const std::string& saveFormat);
// Every output format's name, in the table's order: the tests that cover each format cover a new one.
std::vector<std::string> OutputFormatNames();
// What identify calls each output format, and the extension it gets.
std::string IdentifiedAs(const std::string& saveFormat);
std::string Extension(const std::string& saveFormat);

}  // namespace ornifex::test
