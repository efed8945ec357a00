#pragma once
// Which output formats this machine can write. ImageMagick and cjpeg are the program's own needs;
// AVIF and HEIC need heif-enc (libheif-examples) and JXL cjxl (libjxl-tools) in vendor/, each present
// and answering for its format. They are asked once, at the first question (the programs ask at their
// start, before any thread of theirs converts). Any thread.
#include <string>
#include <vector>

#include "engine/OutputFormats.h"

namespace ornifex {

struct TOutputSupport {
    bool writable = true;
    std::string tool;     // when not writable: the encoder that is missing or does not answer ("cjxl")
    std::string package;  // and the Debian package that brings it ("libjxl-tools")
};

TOutputSupport OutputSupport(const TOutputFormat& format);
bool CanWrite(const TOutputFormat& format);

// The rows this machine can write, in the table's order.
std::vector<const TOutputFormat*> WritableOutputFormats();

// What is missing, as "libjxl-tools (cjxl)"; "" for a writable format.
std::string MissingEncoderText(const TOutputFormat& format);

// Asks the encoders now, when they have not been asked yet.
void ProbeOutputSupport();

// Tests: the formats named (as in the table) count as missing their encoder from now on; {} gives
// back what the probe found.
void SetMissingEncodersForTesting(const std::vector<std::string>& formats);

}  // namespace ornifex
