#include "engine/DocumentConversion.h"

#include <sys/statvfs.h>

#include <atomic>

#include "engine/ConversionPaths.h"
#include "engine/ConversionResult.h"
#include "engine/GhostscriptMessages.h"
#include "engine/MagickResources.h"
#include "engine/OutputFile.h"
#include "engine/OutputFormats.h"
#include "engine/OutputNames.h"
#include "engine/PictureLimits.h"
#include "engine/ProcessRunner.h"
#include "engine/RunFolder.h"
#include "engine/SpecialFolders.h"
#include "engine/ToolControl.h"

namespace ornifex {

namespace {

// Room kept free on the work folder's file system beyond a page's bitmap: the tools and the
// desktop need some, and ImageMagick's pixel cache may spill there.
constexpr unsigned long long kDiskMargin = 256ull << 20;

// Bitmap bytes promised to the pages that are rendering now, so that pages rendering at once
// never count the same free space twice.
std::atomic<unsigned long long> gPromisedBytes{0};

unsigned long long FreeBytes(const std::string& folder) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return 0;
    return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
}

// Holds a page's bitmap bytes as promised while it lives; not ok when they do not fit.
class TDiskPromise {
public:
    TDiskPromise(const std::string& folder, unsigned long long bytes) : FBytes(bytes) {
        const unsigned long long promised = gPromisedBytes.fetch_add(bytes) + bytes;
        const unsigned long long free = FreeBytes(folder);
        FOk = bytes < ~0ULL - kDiskMargin && promised <= free && free - promised >= kDiskMargin;
    }
    ~TDiskPromise() { gPromisedBytes.fetch_sub(FBytes); }
    TDiskPromise(const TDiskPromise&) = delete;
    TDiskPromise& operator=(const TDiskPromise&) = delete;
    bool ok() const { return FOk; }

private:
    unsigned long long FBytes;
    bool FOk = false;
};

// The page drawn at 384 dots per inch and shrunk as Ghostscript draws it, then taken the rest of
// the way by ImageMagick: no full bitmap goes through the disk, and the page's size stays the one
// the full bitmap's quarter has.
TConversionResult RenderDownscaled(const ConvertSettings& settings, const std::string& documentPath, int page,
                                   const TPageBox& box, int factor, TOutputFile& output,
                                   const TScratchFolder& scratch) {
    const TDiskPromise room(scratch.path(), PageBitmapBytes(box) / static_cast<unsigned>(factor * factor));
    if (!room.ok()) return TConversionResult(TFailure::DiskFull);
    const std::string tiffPath = scratch.path() + "page.tif";
    const ToolRun run = RunTool(
        ToolPath(kGhostscriptTool),
        PdfDownscaledGhostscriptParams(GetSpecialFolder(CSIDL_FONTS), tiffPath, documentPath, page, factor),
        ToolOptions{scratch.path()});
    if (const TFailure why = WhyUnfinished(run); why != TFailure::None) return TConversionResult(why);
    if (!FileStands(tiffPath)) return NothingDrawn(run, page);
    const TPageDots dots = PageDots(box);
    return ConvertRenderedPageTo(output, settings, factor, dots.width, dots.height, tiffPath);
}

TConversionResult RenderAndConvert(const ConvertSettings& settings, const std::string& documentPath, int page,
                                   const TPageBox& box) {
    // A page ImageMagick would refuse is not drawn: at 384 dots per inch a 200-inch page is a
    // 17 GB bitmap, which Ghostscript would write out in full first.
    if (auto refused = PageRefusal(page, box, MagickResources())) return *refused;
    // The page's name is reserved before it is drawn, so that it is taken in the batch's order.
    const std::string namePath = PageNamePath(settings, documentPath, page);
    // The page's name holds the pattern's already.
    ConvertSettings naming = settings;
    naming.NamePattern.clear();
    TOutputFile output(naming, namePath, OutputExtension(*settings.SaveFormat));
    if (output.skipped()) return SkippedResult(output.Path());
    if (!output.ok()) return FolderFailure(output.FailedFolder(), output.error());
    return DrawPage(output, settings, documentPath, page, box);
}

bool Stopping() { return CurrentJob().Stop && CurrentJob().Stop->StopRequested(); }

}  // namespace

TConversionResult NothingDrawn(const ToolRun& run, int page) {
    if (std::string password = PasswordLine(run.output); !password.empty())
        return TConversionResult(TFailure::PasswordProtected, std::move(password));
    if (page > 0) return TConversionResult(TFailure::NoPage, std::to_string(page));
    return TConversionResult(TFailure::NoPage);
}

TConversionResult DrawPage(TOutputFile& output, const ConvertSettings& settings,
                           const std::string& documentPath, int page, const TPageBox& box) {
    const TScratchFolder scratch;
    if (!scratch.ok()) return FolderFailure(WorkFolder(), scratch.error());
    if (const int factor = PageDownscaleFactor(box, settings.Dpi); factor > 0 && page > 0)
        return RenderDownscaled(settings, documentPath, page, box, factor, output, scratch);
    const TDiskPromise room(scratch.path(), PageBitmapBytes(box));
    if (!room.ok()) return TConversionResult(TFailure::DiskFull);
    // A plain prefix of our own: the document's name never reaches Ghostscript's output template.
    const std::string pagePrefix = scratch.path() + "page";
    const ToolRun run =
        RunTool(ToolPath(kGhostscriptTool),
                PdfGhostscriptParams(GetSpecialFolder(CSIDL_FONTS), pagePrefix, documentPath, page),
                ToolOptions{scratch.path()});
    // A rendering cut short is unfinished, whatever was written of it.
    if (const TFailure why = WhyUnfinished(run); why != TFailure::None) return TConversionResult(why);
    const std::string bitmap = pagePrefix + "-001.bmp";
    if (!FileStands(bitmap)) return NothingDrawn(run, page);
    return ConvertImageTo(output, settings, "BMP", 25, bitmap);
}

TConversionResult ConvertAI(const ConvertSettings& settings, const std::string& path) {
    const std::string documentPath = AbsolutePath(path);
    TOutputFile output(settings, documentPath, OutputExtension(*settings.SaveFormat));
    if (output.skipped()) return SkippedResult(output.Path());
    if (!output.ok()) return FolderFailure(output.FailedFolder(), output.error());
    const TScratchFolder scratch;
    if (!scratch.ok()) return FolderFailure(WorkFolder(), scratch.error());
    const std::string pngPath = scratch.path() + "render.png";
    const ToolRun run =
        RunTool(ToolPath(kGhostscriptTool), AiGhostscriptParams(pngPath, documentPath, settings.Dpi),
                ToolOptions{scratch.path()});
    // A rendering cut short is unfinished, whatever was written of it.
    if (const TFailure why = WhyUnfinished(run); why != TFailure::None) return TConversionResult(why);
    if (!FileStands(pngPath)) return NothingDrawn(run, 0);
    return ConvertImageTo(output, settings, "PNG", 0, pngPath);
}

TPdfPages ReadPdfPages(const std::string& path) {
    const TScratchFolder scratch;
    if (!scratch.ok()) return {};
    const ToolRun run = RunTool(ToolPath(kGhostscriptTool), PdfInfoGhostscriptParams(AbsolutePath(path)),
                                ToolOptions{scratch.path()});
    if (run.Unfinished()) return {};
    return ParsePdfInfo(run.output);
}

TConversionResult ConvertPdfPage(const ConvertSettings& settings, const std::string& path, int page,
                                 const TPageBox& box) {
    return RenderAndConvert(settings, AbsolutePath(path), page, box);
}

TConversionResult ConvertPdfPagesUntilEnd(const ConvertSettings& settings, const std::string& path) {
    const std::string documentPath = AbsolutePath(path);
    TConversionResult result(true);
    int page = 1;
    for (;; ++page) {
        if (Stopping()) return TConversionResult(TFailure::Stopped);
        TConversionResult pageResult = RenderAndConvert(settings, documentPath, page, TPageBox{});
        if (pageResult.failure == TFailure::NoPage) break;
        if (!pageResult) return pageResult;
        AddPageResult(result, pageResult, page == 1);
        if (result.note.empty()) result.note = pageResult.note;
    }
    if (page == 1) return TConversionResult(TFailure::NoPage);
    return result;
}

TConversionResult ConvertPDF(const ConvertSettings& settings, const std::string& path) {
    const TPdfPages pages = ReadPdfPages(path);
    if (!pages.known) return ConvertPdfPagesUntilEnd(settings, path);
    if (pages.pages.empty()) return TConversionResult(TFailure::NoPage);
    // Every page is tried, but the document succeeds only when all of them converted; the first
    // page that failed tells why.
    TConversionResult result(true);
    for (std::size_t i = 0; i < pages.pages.size(); ++i) {
        if (Stopping()) return TConversionResult(TFailure::Stopped);
        TConversionResult pageResult =
            ConvertPdfPage(settings, path, static_cast<int>(i) + 1, pages.pages[i]);
        if (!pageResult && result) result = pageResult;
        if (pageResult && result) AddPageResult(result, pageResult, i == 0);
        if (pageResult && result && result.note.empty()) result.note = pageResult.note;
    }
    return result;
}

}  // namespace ornifex
