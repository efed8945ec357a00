#include "engine/RasterConversion.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/ConversionPaths.h"
#include "engine/MagickParams.h"
#include "engine/ProcessRunner.h"
#include "engine/OutputFile.h"
#include "engine/RunFolder.h"
#include "engine/ToolControl.h"

namespace fs = std::filesystem;

namespace ornifex {

namespace {

// ImageMagick expands an input name holding any of these as a wildcard pattern over the file's
// folder, and reads a name starting with '@' as a list of files. Such inputs are handed to it under
// a plain name in the conversion's own folder instead (outputs always have a plain name of ours).
bool ImageMagickWouldExpand(const std::string& path) {
    const std::string name = FileNameOf(path);
    return name.find_first_of("*?[]{}") != std::string::npos || (!name.empty() && name.front() == '@');
}

// The extension of path when it is plain letters and digits (ImageMagick knows SVG only by its
// extension), else "".
std::string PlainExtensionOf(const std::string& path) {
    const std::string name = FileNameOf(path);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return "";
    for (std::size_t i = dot + 1; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return "";
    }
    return name.substr(dot);
}

// The input as ImageMagick is to see it: the path itself, or a link to it under a plain name.
class InputName {
public:
    InputName(const std::string& path, const std::string& workFolder) : path_(path) {
        if (!ImageMagickWouldExpand(path)) return;
        link_ = workFolder + "input" + PlainExtensionOf(path);
        std::error_code ec;
        fs::create_symlink(path, link_, ec);
        if (ec) {
            link_.clear();
            failed_ = true;
        }
    }
    ~InputName() {
        if (!link_.empty()) RemoveFileQuietly(link_);
    }
    InputName(const InputName&) = delete;
    InputName& operator=(const InputName&) = delete;

    bool ok() const { return !failed_; }
    const std::string& path() const { return link_.empty() ? path_ : link_; }

private:
    std::string path_;
    std::string link_;
    bool failed_ = false;
};

// The bits per pixel of a BMP file's header, or 0.
int BitmapDepth(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[30] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    if (header[0] != 'B' || header[1] != 'M') return 0;
    return header[28] | (header[29] << 8);
}

bool ConvertDirect(const ConvertSettings& settings, const std::string& format, int percent,
                   const InputName& input, TOutputFile& output, const TScratchFolder& scratch) {
    const ToolRun run = RunTool(ToolPath(kMagickTool),
                                DirectMagickParams(settings, format, percent, input.path(), output.WorkingPath()),
                                ToolOptions{scratch.path()});
    // Any printed text, a mere warning included, fails the conversion.
    if (run.Unfinished() || !run.output.empty()) return false;
    return output.Commit();
}

bool ConvertThroughCjpeg(const ConvertSettings& settings, const std::string& format, int percent,
                         const InputName& input, TOutputFile& output, const TScratchFolder& scratch) {
    const ToolOptions options{scratch.path()};
    const std::string bitmapPath = scratch.path() + "bitmap.bmp";
    ToolRun bitmapRun = RunTool(ToolPath(kMagickTool),
                                BitmapMagickParams(settings, format, percent, input.path(), bitmapPath), options);
    // ImageMagick writes images of few colours as 1- or 4-bit bitmaps, which cjpeg cannot read.
    const int depth = BitmapDepth(bitmapPath);
    if (!bitmapRun.Unfinished() && bitmapRun.output.empty() && depth > 0 && depth < 8)
        bitmapRun = RunTool(ToolPath(kMagickTool),
                            BitmapMagickParams(settings, format, percent, input.path(), bitmapPath, true), options);
    // ImageMagick fills what a damaged input lacks and says so; the other routes fail on that text,
    // and so does this one, rather than encode the filler as a success.
    if (bitmapRun.Unfinished() || !bitmapRun.output.empty() || !IsNonEmptyFile(bitmapPath)) return false;

    const ToolRun jpegRun =
        RunTool(ToolPath(kCjpegTool), CjpegParams(settings, output.WorkingPath(), bitmapPath), options);
    // cjpeg leaves an empty file behind for an empty or cut-short bitmap.
    if (jpegRun.Unfinished()) return false;
    return output.Commit();
}

}  // namespace

std::string TOutputNaming::Candidate(int counter) const {
    if (counter <= 0) return folder + base + "." + ext;
    return folder + base + " (" + std::to_string(counter) + ")." + ext;
}

TOutputNaming OutputNaming(const ConvertSettings& settings, const std::string& path, const std::string& ext) {
    TOutputNaming naming;
    naming.base = BaseNameOf(path);
    naming.folder = settings.SavePath.empty() ? FolderOf(path) : WithTrailingDelimiter(settings.SavePath);
    naming.ext = LowerAscii(ext);
    return naming;
}

std::string GetOutputName(const ConvertSettings& settings, const std::string& path, const std::string& ext) {
    const TOutputNaming naming = OutputNaming(settings, path, ext);
    std::string candidate = naming.Candidate(0);
    for (int counter = 1; EntryStands(candidate); ++counter) candidate = naming.Candidate(counter);
    return candidate;
}

bool ConvertImage(const ConvertSettings& settings, const std::string& namePath, const std::string& format,
                  int percent, const std::string& sourcePath) {
    const TScratchFolder scratch;
    if (!scratch.ok()) return false;
    TOutputFile output(settings, AbsolutePath(namePath), settings.SaveFormat);
    if (!output.ok()) return false;
    const InputName input(AbsolutePath(sourcePath.empty() ? namePath : sourcePath), scratch.path());
    if (!input.ok()) return false;
    const bool converted = EqualsIgnoringCase(settings.SaveFormat, "JPG")
                               ? ConvertThroughCjpeg(settings, format, percent, input, output, scratch)
                               : ConvertDirect(settings, format, percent, input, output, scratch);
    if (converted && CurrentJob().Outputs) CurrentJob().Outputs->push_back(output.Path());
    return converted;
}

}  // namespace ornifex
