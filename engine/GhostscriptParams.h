#pragma once
// Parameter strings for Ghostscript and the names of the page files it writes.
// Pure functions; callable from any thread.
#include <string>
#include <vector>

namespace ornifex {

// Renders an Illustrator document into one PNG with alpha at dpi dots per inch.
std::string AiGhostscriptParams(const std::string& pngPath, const std::string& documentPath, int dpi = 96);

// Renders every page of a PDF as a 384 dots-per-inch bitmap named pagePrefix + "-001.bmp" and so
// on. Ghostscript reads the output name as a printf template, so the literal prefix has its '%'
// doubled while the page number's "%03d" stays; input names and the font path are taken as they stand.
// A page above 0 renders that page alone (as pagePrefix + "-001.bmp").
std::string PdfGhostscriptParams(const std::string& fontFolder, const std::string& pagePrefix,
                                 const std::string& documentPath, int page = 0);

// Renders one page (above 0) as an uncompressed TIFF named tiffPath, drawn at 384 dots per inch and
// shrunk by factor in Ghostscript's own downscaler, so that no full bitmap is written out and nothing
// is compressed only to be read back; otherwise as PdfGhostscriptParams draws it, text smoothing
// included: without it a page of body text shrunk by 4 strays from the full bitmap's quarter.
std::string PdfDownscaledGhostscriptParams(const std::string& fontFolder, const std::string& tiffPath,
                                           const std::string& documentPath, int page, int factor);

// Asks Ghostscript for a PDF's page count and page sizes, without rendering.
std::string PdfInfoGhostscriptParams(const std::string& documentPath);

// A page's size in points as it is drawn: its MediaBox, turned by its Rotate; unknown when the
// report had none.
struct TPageBox {
    bool known = false;
    double width = 0;
    double height = 0;
};

// A PDF's pages as Ghostscript's report on it tells them; known is false when the report names
// no page count (a damaged or locked document).
struct TPdfPages {
    bool known = false;
    std::vector<TPageBox> pages;
};
TPdfPages ParsePdfInfo(const std::string& report);

// A page's bitmap at 384 dots per inch, in pixels; 0 by 0 for an unknown size.
struct TPageDots {
    unsigned long long width = 0;
    unsigned long long height = 0;
};
TPageDots PageDots(const TPageBox& box);

// The bytes of a page's 384 dots-per-inch 24-bit bitmap; 0 for an unknown size.
unsigned long long PageBitmapBytes(const TPageBox& box);

// The downscaler's factor for a page taken to 96 dots per inch: Ghostscript drops the columns and
// rows that do not fill a whole factor, where ImageMagick's quarter rounds a half up, so a page
// whose 384 dots-per-inch sides both leave 0 or 1 over four shrinks by 4 to the same size, any
// other (or one of unknown size) by 2 with the half that ImageMagick then takes giving it. 0 for
// any other resolution, drawn at 384 in full.
int PageDownscaleFactor(const TPageBox& box, int dpi);

// A page number as the page files carry it: at least three digits ("007", "1000").
std::string PageNumberName(int page);

}  // namespace ornifex
