#include "engine/PostScriptInput.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/ConversionPaths.h"
#include "engine/DocumentConversion.h"
#include "engine/GhostscriptMessages.h"
#include "engine/MagickParams.h"
#include "engine/MagickResources.h"
#include "engine/NameOrder.h"
#include "engine/OutputFile.h"
#include "engine/OutputNames.h"
#include "engine/PictureLimits.h"
#include "engine/ProcessRunner.h"
#include "engine/RunFolder.h"
#include "engine/SpecialFolders.h"
#include "engine/Text.h"
#include "engine/ToolCommandLine.h"
#include "engine/ToolControl.h"

namespace ornifex {

namespace {

// The DSC comments that matter stand in the header, well within this.
constexpr std::size_t kHeaderBytes = 16384;

// Room kept free beyond a page's bitmap for the tools and the desktop.
constexpr unsigned long long kDiskMargin = 256ull << 20;

std::string Head(const std::string& path, std::size_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    std::string head(size, '\0');
    const ssize_t n = ::pread(fd, head.data(), size, 0);
    ::close(fd);
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return head;
}

bool BinaryHeader(const std::string& head) { return head.compare(0, 4, "\xC5\xD0\xD3\xC6") == 0; }

// The PostScript section of a binary EPS is what its header points at; Ghostscript finds it itself,
// but the comments are read from there.
std::string PostScriptText(const std::string& path) {
    std::string head = Head(path, kHeaderBytes);
    if (!BinaryHeader(head) || head.size() < 12) return head;
    const auto le32 = [&](std::size_t at) {
        unsigned long long value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(head[at + i]);
        return value;
    };
    const unsigned long long start = le32(4), length = le32(8);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    std::string text(std::min<unsigned long long>(length, kHeaderBytes), '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), static_cast<off_t>(start));
    ::close(fd);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

unsigned long long FreeBytes(const std::string& folder) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return 0;
    return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
}

bool Stopping() { return CurrentJob().Stop && CurrentJob().Stop->StopRequested(); }

// Ghostscript's first line of an error in the PostScript ("Error: /undefined in nosuchop"), which
// ends the job whatever it had drawn; "" when it reported none.
std::string ErrorLine(const std::string& output) {
    for (std::size_t at = 0; at < output.size();) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        if (line.rfind("Error: ", 0) == 0 || line.find("Unrecoverable error") != std::string::npos)
            return line;
        at = end + 1;
    }
    return {};
}

// A rendering that is unfinished or that the PostScript broke, as a failure; else ok.
TConversionResult Rendered(const ToolRun& run) {
    if (const TFailure why = WhyUnfinished(run); why != TFailure::None) return TConversionResult(why);
    if (std::string error = ErrorLine(run.output); !error.empty())
        return TConversionResult(TFailure::ToolMessage, std::move(error));
    return TConversionResult(true);
}

TConversionResult NothingDrawn(const ToolRun& run, int page) {
    if (std::string password = PasswordLine(run.output); !password.empty())
        return TConversionResult(TFailure::PasswordProtected, std::move(password));
    return TConversionResult(TFailure::NoPage, page > 0 ? std::to_string(page) : std::string());
}

TConversionResult ConvertEps(const ConvertSettings& settings, const std::string& epsPath) {
    // At the density asked, a box ImageMagick would refuse is not drawn at all.
    if (const TPageBox box = EpsBoundingBox(epsPath); box.known) {
        TPictureSize size;
        size.known = true;
        size.frames = 1;
        size.width = size.frameWidth =
            static_cast<unsigned long long>(std::ceil(box.width * settings.Dpi / 72.0));
        size.height = size.frameHeight =
            static_cast<unsigned long long>(std::ceil(box.height * settings.Dpi / 72.0));
        size.framePixels = size.width * size.height;
        if (auto refused = PictureRefusal(size, TFrameUse::First,
                                          LimitsForShare(MagickResources(), CurrentJob().MemoryBytes), 0))
            return *refused;
    }
    TOutputFile output(settings, epsPath, OutputExtension(*settings.SaveFormat));
    if (output.skipped()) return SkippedResult(output.Path());
    if (!output.ok()) return FolderFailure(output.FailedFolder(), output.error());
    const TScratchFolder scratch;
    if (!scratch.ok()) return FolderFailure(WorkFolder(), scratch.error());
    const std::string pngPath = scratch.path() + "render.png";
    const ToolRun run =
        RunTool(ToolPath(kGhostscriptTool), EpsGhostscriptParams(pngPath, epsPath, settings.Dpi),
                ToolOptions{scratch.path()});
    if (TConversionResult rendered = Rendered(run); !rendered) return rendered;
    if (!FileStands(pngPath)) return NothingDrawn(run, 0);
    return ConvertImageTo(output, settings, "PNG", 0, pngPath);
}

// One page of the rewritten document, drawn as a PDF's page is and converted into its output.
TConversionResult ConvertPage(const ConvertSettings& settings, TOutputFile& output,
                              const std::string& pdfPath, int page, const TPageBox& box) {
    if (output.skipped()) return SkippedResult(output.Path());
    if (!output.ok()) return FolderFailure(output.FailedFolder(), output.error());
    if (auto refused = PageRefusal(page, box, MagickResources())) return *refused;
    const TScratchFolder scratch;
    if (!scratch.ok()) return FolderFailure(WorkFolder(), scratch.error());
    const unsigned long long bitmapBytes = PageBitmapBytes(box);
    const unsigned long long free = FreeBytes(scratch.path());
    if (bitmapBytes > free || free - bitmapBytes < kDiskMargin) return TConversionResult(TFailure::DiskFull);
    const std::string pagePrefix = scratch.path() + "page";
    const ToolRun run =
        RunTool(ToolPath(kGhostscriptTool),
                PdfGhostscriptParams(GetSpecialFolder(CSIDL_FONTS), pagePrefix, pdfPath, page),
                ToolOptions{scratch.path()});
    if (const TFailure why = WhyUnfinished(run); why != TFailure::None) return TConversionResult(why);
    const std::string bitmap = pagePrefix + "-001.bmp";
    if (!FileStands(bitmap)) return NothingDrawn(run, page);
    return ConvertImageTo(output, settings, "BMP", 25, bitmap);
}

// The PostScript at psPath as a PDF at pdfPath, and its pages; why not, when it cannot be.
TConversionResult RewriteAsPdf(const std::string& psPath, const std::string& pdfPath, TPdfPages& pages) {
    const ToolRun run = RunTool(ToolPath(kGhostscriptTool), PostScriptToPdfParams(pdfPath, psPath),
                                ToolOptions{FolderOf(pdfPath)});
    if (TConversionResult rendered = Rendered(run); !rendered) return rendered;
    if (!IsNonEmptyFile(pdfPath)) return NothingDrawn(run, 0);
    pages = ReadPdfPages(pdfPath);
    if (!pages.known || pages.pages.empty()) return NothingDrawn(run, 0);
    return TConversionResult(true);
}

TConversionResult ConvertPages(const ConvertSettings& settings, const std::string& psPath) {
    const TScratchFolder scratch;
    if (!scratch.ok()) return FolderFailure(WorkFolder(), scratch.error());
    const std::string pdfPath = scratch.path() + "document.pdf";
    TPdfPages pages;
    if (TConversionResult rewritten = RewriteAsPdf(psPath, pdfPath, pages); !rewritten) return rewritten;
    const std::string ext = OutputExtension(*settings.SaveFormat);
    // Every page's name in the row's turn, before any page is drawn: reserved one by one, a later
    // row's same-named pages could take them first.
    std::vector<std::unique_ptr<TOutputFile>> outputs;
    {
        const TNameTurn turn;
        TJobContext job = CurrentJob();
        job.Names = nullptr;
        const TJobScope untimed(job);
        ConvertSettings naming = settings;
        naming.NamePattern.clear();  // the page's name holds the pattern's already
        for (std::size_t i = 0; i < pages.pages.size(); ++i)
            outputs.push_back(std::make_unique<TOutputFile>(
                naming, PageNamePath(settings, psPath, static_cast<int>(i) + 1), ext));
    }
    TConversionResult result(true);
    for (std::size_t i = 0; i < pages.pages.size(); ++i) {
        if (Stopping()) return TConversionResult(TFailure::Stopped);
        TConversionResult pageResult =
            ConvertPage(settings, *outputs[i], pdfPath, static_cast<int>(i) + 1, pages.pages[i]);
        if (!pageResult) return pageResult;
        AddPageResult(result, pageResult, i == 0);
        if (result.note.empty()) result.note = pageResult.note;
    }
    return result;
}

}  // namespace

bool IsEncapsulated(const std::string& path) {
    const std::string head = Head(path, 256);
    if (BinaryHeader(head)) return true;
    const std::string firstLine = head.substr(0, head.find_first_of("\r\n"));
    return firstLine.compare(0, 2, "%!") == 0 && firstLine.find("EPSF") != std::string::npos;
}

TPageBox EpsBoundingBox(const std::string& path) {
    const std::string text = PostScriptText(path);
    for (std::size_t at = text.find("%%BoundingBox:"); at != std::string::npos;
         at = text.find("%%BoundingBox:", at + 1)) {
        // Only at the start of a line: the same words inside a string or comment are no box.
        if (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r') continue;
        double box[4] = {};
        if (ReadPlainNumbers(std::string_view(text).substr(at + 14, 128), box, 4) != 4) return {};
        const double width = std::fabs(box[2] - box[0]), height = std::fabs(box[3] - box[1]);
        if (!std::isfinite(width) || !std::isfinite(height)) return {};
        return TPageBox{true, width, height};
    }
    return {};
}

std::string EpsGhostscriptParams(const std::string& pngPath, const std::string& epsPath, int dpi) {
    return "-dSAFER -dNOPAUSE -dBATCH -dNOPROMPT -dQUIET -dEPSCrop -dTextAlphaBits=4 -dGraphicsAlphaBits=4 "
           "-sDEVICE=pngalpha -r" +
           std::to_string(dpi) + " -sOutputFile=" + QuoteArg(EscapePercent(pngPath)) + " " +
           QuoteArg(epsPath);
}

std::string PostScriptToPdfParams(const std::string& pdfPath, const std::string& psPath) {
    return "-dSAFER -dNOPAUSE -dBATCH -dNOPROMPT -dQUIET -sDEVICE=pdfwrite -sOutputFile=" +
           QuoteArg(EscapePercent(pdfPath)) + " " + QuoteArg(psPath);
}

TPdfPages ReadPostScriptPages(const std::string& path) {
    const std::string source = AbsolutePath(path);
    if (IsEncapsulated(source)) return TPdfPages{true, {EpsBoundingBox(source)}};
    const TScratchFolder scratch;
    TPdfPages pages;
    if (!scratch.ok() || !RewriteAsPdf(source, scratch.path() + "document.pdf", pages)) return {};
    return pages;
}

TConversionResult ConvertPostScript(const ConvertSettings& settings, const std::string& path) {
    const std::string source = AbsolutePath(path);
    return IsEncapsulated(source) ? ConvertEps(settings, source) : ConvertPages(settings, source);
}

}  // namespace ornifex
