#pragma once
// Sample files made by the real tools, for tests and benchmarks alike: ImageMagick and Ghostscript
// through the build's own links beside the executable (vendor/magick, vendor/gs), the programs the
// converter itself runs. Every program here is started with its argument list as it is, never
// through a shell, so that no name a test makes is read as anything but a name.
#include <string>
#include <vector>

namespace ornifex::test {

// The build's link to a tool beside the running executable: "magick", "gs" or "cjpeg".
std::string VendorTool(const std::string& name);
std::string MagickTool();
std::string GhostscriptTool();
// The build links no identify; ImageMagick's own, for reading back what a file holds.
inline constexpr const char* kIdentify = "/usr/bin/identify";

// How a program ran: its exit code (or 128 + the signal that ended it) and what it printed on
// its standard output and error together.
struct ProgramRun {
    int status = -1;
    std::string output;
};
// Runs argv[0] with argv directly and waits for it; throws when it cannot be started.
ProgramRun Execute(const std::vector<std::string>& argv);
// Execute's printed output alone.
std::string RunProgram(const std::vector<std::string>& argv);

// A fresh image made by ImageMagick: args describe the picture, the file's extension its format.
// path is taken literally ('%', '[' or "name:" in it steer nothing). Throws when it was not made.
void MakeImage(const std::string& path, const std::vector<std::string>& args);
// One colour all over, size as "WxH".
void MakeSolidImage(const std::string& path, const std::string& size = "64x48",
                    const std::string& colour = "red");
void MakePng(const std::string& path, int width, int height);  // a red-to-blue gradient
void MakeJpg(const std::string& path, int width, int height);  // a yellow-to-green gradient
void MakeAnimatedGif(const std::string& path, int width, int height, int frames);
void MakeSvg(const std::string& path, int width, int height);  // written by hand
// A PDF of pages pages of width x height points, written by Ghostscript from PostScript.
void MakePdf(const std::string& path, int pages, int width, int height);
// Runs Ghostscript's pdfwrite on a PostScript program of our own.
void MakePdfFromPostScript(const std::string& path, const std::string& postScript);
// The bytes of a hand-made GIF of frames one-pixel frames on a canvas of width x height, 23 bytes
// a frame (100000 frames make 2.3 MB), with a stray byte before each frame when stray (readers
// skip it); tools that merge its frames make each one the canvas's size.
std::string GifOfFrames(int width, int height, int frames, bool stray = false);
// The bytes of a lossless WEBP of one colour claiming width x height pixels (at most 16384 each):
// 34 bytes whatever the size, which a decoder fills in full before anything else sees it.
std::string WebpClaiming(int width, int height);
// The bytes of a hand-made PDF with one page per MediaBox ("[0 0 200 100]"), each a filled square.
std::string PdfWithPageBoxes(const std::vector<std::string>& mediaBoxes);

// What ImageMagick sees in a file: its format of the first frame, the first frame's size and the
// number of frames. format is "" when the file is not an image.
struct ImageProbe {
    std::string format;
    int width = 0;
    int height = 0;
    int frames = 0;
};
ImageProbe Probe(const std::string& path);

}  // namespace ornifex::test
