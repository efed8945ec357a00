#include "engine/RasterConversion.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/ConversionPaths.h"
#include "engine/MagickParams.h"
#include "engine/ProcessRunner.h"
#include "engine/TimeStampName.h"

namespace fs = std::filesystem;

namespace ornifex {

namespace {

// ImageMagick expands a file name holding any of these as a wildcard pattern over the file's folder
// (so an output named "a[1].gif" would overwrite a1.gif), and reads a name starting with '@' as a
// list of files. Such files are handed to it under a plain name in the work folder instead.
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
        link_ = workFolder + TimeStampName() + "-input" + PlainExtensionOf(path);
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

// Moves a finished file to its place, copying when the two lie on different file systems.
bool MoveInto(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    RemoveFileQuietly(from);
    return !ec;
}

// Remembers what stood at the output path before the run. The name was free then, so whatever a
// failed run leaves there is its own; a dangling link that stood there stays, and only the file a
// run created through it goes.
class OutputGuard {
public:
    explicit OutputGuard(const std::string& path) : path_(path) {
        std::error_code ec;
        danglingLink_ = fs::is_symlink(fs::symlink_status(path, ec));
    }
    bool Discard() const {
        if (!danglingLink_) {
            RemoveFileQuietly(path_);
        } else if (FileStands(path_)) {
            std::error_code ec;
            const fs::path target = fs::canonical(path_, ec);
            if (!ec) RemoveFileQuietly(target.string());
        }
        return false;
    }

private:
    std::string path_;
    bool danglingLink_ = false;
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
                   const InputName& input, const std::string& outputPath, const OutputGuard& guard) {
    // An output name ImageMagick would expand is written under a plain name, then moved.
    const bool viaWorkFolder = ImageMagickWouldExpand(outputPath);
    const std::string written =
        viaWorkFolder ? WorkFolder() + TimeStampName() + "-output." + LowerAscii(settings.SaveFormat)
                      : outputPath;
    const ToolRun run =
        RunTool(ToolPath(kMagickTool), DirectMagickParams(settings, format, percent, input.path(), written));
    // Any printed text, a mere warning included, fails the conversion.
    const bool ok = !run.timedOut && run.output.empty();
    if (viaWorkFolder) {
        if (!ok || !FileStands(written)) {
            RemoveFileQuietly(written);
            return false;
        }
        if (!MoveInto(written, outputPath)) return guard.Discard();
    }
    if (!ok) return guard.Discard();
    return FileStands(outputPath);
}

bool ConvertThroughCjpeg(const ConvertSettings& settings, const std::string& format, int percent,
                         const InputName& input, const std::string& outputPath, const OutputGuard& guard) {
    const std::string workFolder = WorkFolder();
    const std::string bitmapPath = workFolder + TimeStampName() + ".bmp";
    ToolRun bitmapRun = RunTool(ToolPath(kMagickTool),
                                BitmapMagickParams(settings, format, percent, input.path(), bitmapPath));
    // ImageMagick writes images of few colours as 1- or 4-bit bitmaps, which cjpeg cannot read.
    const int depth = BitmapDepth(bitmapPath);
    if (!bitmapRun.timedOut && bitmapRun.output.empty() && depth > 0 && depth < 8)
        bitmapRun = RunTool(ToolPath(kMagickTool),
                            BitmapMagickParams(settings, format, percent, input.path(), bitmapPath, true));
    // ImageMagick fills what a damaged input lacks and says so; the other routes fail on that text,
    // and so does this one, rather than encode the filler as a success.
    bool ok = !bitmapRun.timedOut && bitmapRun.output.empty() && IsNonEmptyFile(bitmapPath);

    const std::string jpegPath = workFolder + TimeStampName() + "." + settings.SaveFormat;
    if (ok) {
        const ToolRun jpegRun = RunTool(ToolPath(kCjpegTool), CjpegParams(settings, jpegPath, bitmapPath));
        // cjpeg leaves an empty file behind for an empty or cut-short bitmap.
        ok = !jpegRun.timedOut && IsNonEmptyFile(jpegPath);
    }
    if (ok) {
        std::error_code ec;
        fs::copy_file(jpegPath, outputPath, fs::copy_options::overwrite_existing, ec);
        ok = !ec;
    }
    RemoveFileQuietly(bitmapPath);
    RemoveFileQuietly(jpegPath);
    if (!ok) return guard.Discard();
    return FileStands(outputPath);
}

}  // namespace

std::string GetOutputName(const ConvertSettings& settings, const std::string& path, const std::string& ext) {
    const std::string base = BaseNameOf(path);
    std::string folder = FolderOf(path);
    if (!settings.SavePath.empty()) {
        folder = WithTrailingDelimiter(settings.SavePath);
    }
    const std::string lowerExt = LowerAscii(ext);
    std::string candidate = folder + base + "." + lowerExt;
    for (int counter = 1; FileStands(candidate); ++counter)
        candidate = folder + base + " (" + std::to_string(counter) + ")." + lowerExt;
    return candidate;
}

bool ConvertImage(const ConvertSettings& settings, const std::string& namePath, const std::string& format,
                  int percent, const std::string& sourcePath) {
    const std::string outputPath = AbsolutePath(GetOutputName(settings, namePath, settings.SaveFormat));
    const OutputGuard guard(outputPath);
    const InputName input(AbsolutePath(sourcePath.empty() ? namePath : sourcePath), WorkFolder());
    if (!input.ok()) return false;
    if (EqualsIgnoringCase(settings.SaveFormat, "JPG"))
        return ConvertThroughCjpeg(settings, format, percent, input, outputPath, guard);
    return ConvertDirect(settings, format, percent, input, outputPath, guard);
}

}  // namespace ornifex
