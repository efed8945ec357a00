#pragma once
// Judging what ImageMagick printed during a conversion: errors and signs of damaged pixel data fail
// it, warnings about metadata alone are kept as notes. Pure functions; callable from any thread.
#include <string>
#include <vector>

namespace ornifex {

struct TMagickVerdict {
    bool fails = false;   // the conversion fails
    bool policy = false;  // it failed because the system's security policy blocks the coder
    // The line that decided a failure, or the first note kept; "" when nothing was printed. Lines
    // are given without the program's "convert: " prefix and the " @ warning/png.c/..." location.
    std::string message;
    std::vector<std::string> notes;  // every kept metadata warning, cleaned the same way, once each
};

// Reads ImageMagick's combined output line by line. An error, a warning that the pixel data is
// damaged or incomplete, a warning of a kind not known here, or a line not in ImageMagick's usual
// shape fails the conversion; a policy refusal fails it and sets policy. Blank output never fails.
TMagickVerdict JudgeMagickOutput(const std::string& output);

}  // namespace ornifex
