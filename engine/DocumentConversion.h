#pragma once
// PDF and Illustrator documents, rendered by Ghostscript, then converted as rasters.
// Runs on the batch's worker threads; pages of one document may convert on several at once.
#include <string>

#include "engine/GhostscriptParams.h"
#include "engine/RasterConversion.h"

namespace ornifex {

// One output named after the document; the result of its one raster conversion.
TConversionResult ConvertAI(const ConvertSettings& settings, const std::string& path);

// One output per page, named after the page files (report-001.png, ...), converted in page order
// one page at a time, so the work folder holds one page bitmap at a time. True only when every page
// of the document was rendered and converted; else why its first failed page failed.
TConversionResult ConvertPDF(const ConvertSettings& settings, const std::string& path);

// The document's pages as Ghostscript reports them; not known for a document it cannot read.
TPdfPages ReadPdfPages(const std::string& path);

// Renders page (from 1) alone and converts it to the output named after the page file. False, with
// nothing rendered, when the page's bitmap would be beyond ImageMagick's width, height or area
// (PageTooLarge, with the page's number and size) or would not fit in the work folder's free space
// with a margin (a full disk); NoPage, with the page's number, when Ghostscript drew nothing for it.
TConversionResult ConvertPdfPage(const ConvertSettings& settings, const std::string& path, int page,
                                 const TPageBox& box);

// Draws page (from 1) of the PDF at documentPath and converts it into output, whose name is
// reserved and usable and whose page was not refused: shrunk in Ghostscript at 96 dots per inch,
// else as the full 384 dots-per-inch bitmap. A full disk when the bitmap would not fit in the work
// folder's free space with a margin; NoPage when Ghostscript drew nothing.
TConversionResult DrawPage(TOutputFile& output, const ConvertSettings& settings,
                           const std::string& documentPath, int page, const TPageBox& box);

// Why Ghostscript drew nothing: the document's password when it asked for one, else NoPage (with
// page, when above 0).
TConversionResult NothingDrawn(const ToolRun& run, int page);

// ConvertPDF for a document whose pages are not known: pages one by one until Ghostscript draws
// none. True when at least one page was drawn and every drawn page converted.
TConversionResult ConvertPdfPagesUntilEnd(const ConvertSettings& settings, const std::string& path);

}  // namespace ornifex
