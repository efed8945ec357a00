#pragma once
// Judging what ImageMagick printed during a conversion: errors and signs of damaged pixel data fail
// it, warnings about metadata alone, and libtiff's remarks that leave the picture whole, are kept as
// notes. Pure functions; callable from any thread.
#include <string>
#include <vector>

namespace ornifex {

// What the line that decided a failure says of its cause, for words a user knows.
enum class TMagickCause {
    Other,          // nothing more than the line itself
    Damaged,        // the file is damaged, cut short, or not what its reader expects
    WriteFailed,    // the output could not be written (most often a full disk)
    JpegPrecision,  // a JPEG of other than 8 bits per sample, which this build cannot read
    OldJpegTiff,    // a TIFF with the old-style JPEG compression, which decodes with wrong colours
};

struct TMagickVerdict {
    bool fails = false;   // the conversion fails
    bool policy = false;  // it failed because the system's security policy blocks the coder
    // The line that decided a failure, or the first note kept; "" when nothing was printed. Lines
    // are given without the program's "convert: " prefix, the " @ warning/png.c/..." location and
    // any of the given names of the files at work.
    std::string message;
    TMagickCause cause = TMagickCause::Other;  // of a failure's message
    std::vector<std::string> notes;            // every kept warning, cleaned the same way, once each
};

// Reads ImageMagick's combined output line by line. An error, a warning that the pixel data is
// damaged or incomplete, a warning of a kind not known here, or a line not in ImageMagick's usual
// shape fails the conversion; a policy refusal fails it and sets policy. Blank output never fails.
// Of the failing lines, the first that names a cause decides, not the ones that only follow from
// it ("negative or zero image size", "no images defined", ...), so that a file gets the same
// reason whichever output was asked. names are the files' paths as ImageMagick was given them:
// libtiff starts its lines with one ("/a/b.tif: Can not read TIFF directory count."), and the
// reason shown beside the file need not repeat it.
TMagickVerdict JudgeMagickOutput(const std::string& output, const std::vector<std::string>& names = {});

}  // namespace ornifex
