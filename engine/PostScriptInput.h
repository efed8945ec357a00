#pragma once
// PostScript and EPS, which Debian's ImageMagick policy refuses to read, rendered by Ghostscript
// with its file access shut (-dSAFER): an EPS as one picture cropped to its bounding box, like an
// Illustrator document; other PostScript a picture a page, named and drawn as a PDF's pages are.
// Runs on the batch's worker threads.
#include <optional>
#include <string>

#include "engine/GhostscriptParams.h"
#include "engine/RasterConversion.h"

namespace ornifex {

// Whether the PostScript at path is one picture: an EPS with a binary header, or one whose first
// line declares EPSF. False for a file that cannot be read.
bool IsEncapsulated(const std::string& path);

// The box the file's "%%BoundingBox:" comment gives, in points, found in its first lines; not
// known when there is none or it is deferred to the end.
TPageBox EpsBoundingBox(const std::string& path);

// Renders an EPS cropped to its bounding box into one PNG with alpha at dpi dots per inch.
std::string EpsGhostscriptParams(const std::string& pngPath, const std::string& epsPath, int dpi);

// Rewrites PostScript as a PDF, which tells its pages and their sizes before any is drawn.
std::string PostScriptToPdfParams(const std::string& pdfPath, const std::string& psPath);

// The pages the PostScript at path gives (an EPS one, of its box); not known when Ghostscript
// cannot read it.
TPdfPages ReadPostScriptPages(const std::string& path);

// Converts the PostScript or EPS at path (IsEncapsulated decides which). An EPS whose box at the
// settings' density is beyond ImageMagick's limits is refused (TooLarge) before anything is drawn;
// PostScript pages as PDF pages are (PageTooLarge). All of a document's page names are reserved at
// once in the row's turn. True only when every page converted; else why the first one failed.
TConversionResult ConvertPostScript(const ConvertSettings& settings, const std::string& path);

}  // namespace ornifex
