#include "engine/PostScriptInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "engine/ConversionPaths.h"
#include "engine/DocumentConversion.h"
#include "engine/MagickParams.h"
#include "engine/MagickResources.h"
#include "engine/OutputFile.h"
#include "engine/PageByPage.h"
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
    return DrawPage(output, settings, pdfPath, page, box);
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
    return ConvertPageByPage(settings, psPath, static_cast<int>(pages.pages.size()),
                             [&](TOutputFile& output, int page) {
                                 return ConvertPage(settings, output, pdfPath, page,
                                                    pages.pages[static_cast<std::size_t>(page - 1)]);
                             });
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
