#pragma once
// What a conversion gives: whether its output stands, why not, and a message that did not fail it.
// No toolkit here: front ends turn the kind into their own words (FailureText).
#include <string>

namespace ornifex {

enum class TFailure {
    None,
    NotAnImage,         // nothing recognised the file as an image
    ToolMessage,        // the tool said why; detail is its line
    TimedOut,           // the tool ran past its time limit
    Killed,             // the tool was ended by a signal not ours
    NoPage,             // Ghostscript drew nothing (for a page: detail is its number)
    FolderNotWritable,  // detail: the folder, then the system's reason
    DiskFull,           // no room for the output or a page's bitmap; detail: the tool's line, if any
    Policy,             // the system's ImageMagick security policy blocks the format; detail the line
    TooLarge,           // beyond ImageMagick's width, height or area; detail: "W × H px"
    PageTooLarge,       // a page's bitmap would be; detail: its number, then its size
    TooManyFrames,      // all frames need more memory than there is; detail: "N × W × H px"
    Stopped,            // stopped by the user or by the program's end
    // Causes told in plain words, with the tool's line that showed them (if any) as detail.
    TextFile,              // the file holds text, not a picture
    EmptyFile,             // the file holds nothing
    Damaged,               // damaged, cut short, or not the image its name or header says
    PasswordProtected,     // a PDF that opens only with a password
    JpegPrecision,         // a JPEG of more than 8 bits per sample
    OldJpegTiff,           // a TIFF with the old-style JPEG compression
    MisreadGreyAlphaTiff,  // a TIFF of grey and transparency laid out as ImageMagick misreads it
    WrongFormat,           // the tool wrote another format than the output's name says; detail: what
};

struct TConversionResult {
    // Routes that know only yes or no give their answer as it is.
    TConversionResult(bool converted = false)
        : ok(converted), failure(converted ? TFailure::None : TFailure::ToolMessage) {}
    TConversionResult(TFailure why, std::string what = {})
        : ok(false), failure(why), detail(std::move(what)) {}

    explicit operator bool() const { return ok; }

    bool ok = false;
    TFailure failure = TFailure::None;
    std::string detail;
    std::string note;      // a tool's message that did not fail the conversion
    bool skipped = false;  // ok, but nothing written: the output's name was taken (TNameClash::Skip)
    // A picture of this many frames went to a format of one picture and kept its first; 0 otherwise.
    unsigned long long firstFrameOf = 0;
};

// A conversion left out because its output's name was taken; detail names it.
inline TConversionResult SkippedResult(std::string name) {
    TConversionResult result(true);
    result.skipped = true;
    result.detail = std::move(name);
    return result;
}

// What a document's pages make of it: skipped when every page was, else what converted.
inline void AddPageResult(TConversionResult& whole, const TConversionResult& page, bool first) {
    if (first) whole.skipped = page.skipped;
    whole.skipped = whole.skipped && page.skipped;
    if (page.skipped && whole.detail.empty()) whole.detail = page.detail;
}

}  // namespace ornifex
