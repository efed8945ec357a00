#include "engine/DocumentConversion.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/ConversionPaths.h"
#include "engine/GhostscriptParams.h"
#include "engine/ProcessRunner.h"

namespace fs = std::filesystem;

namespace ornifex {

namespace {

// Names of the files (not folders) directly in folder, in no particular order.
std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        if (!it->is_directory(statusError)) names.push_back(it->path().filename().string());
    }
    return names;
}

}  // namespace

bool ConvertAI(const ConvertSettings& settings, const std::string& path) {
    const std::string documentPath = AbsolutePath(path);
    const std::string pngPath = WorkFolder() + BaseNameOf(documentPath) + ".png";
    // Ghostscript leaves an existing file alone when it renders nothing, and a rendering left by an
    // interrupted run would then be converted as this document.
    RemoveFileQuietly(pngPath);
    const ToolRun run = RunTool(ToolPath(kGhostscriptTool), AiGhostscriptParams(pngPath, documentPath));
    // A rendering cut short by the time limit is unfinished, whatever was written of it.
    const bool result = !run.timedOut && ConvertImage(settings, documentPath, "PNG", 0, pngPath);
    RemoveFileQuietly(pngPath);
    return result;
}

bool ConvertPDF(const ConvertSettings& settings, const std::string& path) {
    const std::string documentPath = AbsolutePath(path);
    const std::string documentFolder = FolderOf(documentPath);
    const std::string workFolder = WorkFolder();
    const std::string stem = BaseNameOf(documentPath);
    const ToolRun run =
        RunTool(ToolPath(kGhostscriptTool),
                PdfGhostscriptParams(GetSpecialFolder(CSIDL_FONTS), workFolder + stem, documentPath));

    // Every page is converted, but the document succeeds only when all of them did: a document
    // with a lost page is not a success. Pages of a run cut short by the time limit are unfinished.
    const std::vector<std::string> pages = PageFilesInOrder(FileNamesIn(workFolder), stem);
    bool result = !pages.empty();
    for (const std::string& page : pages) {
        if (!run.timedOut && !ConvertImage(settings, documentFolder + page, "BMP", 25, workFolder + page))
            result = false;
        RemoveFileQuietly(workFolder + page);
    }
    return result && !run.timedOut;
}

}  // namespace ornifex
