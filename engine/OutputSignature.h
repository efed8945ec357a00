#pragma once
// Whether a written file is the format its name says: a tool asked for a format it cannot write may
// write another and succeed (ImageMagick 6 asked for "out.jxl" writes PNG data into it). Any thread.
#include <string>

#include "engine/OutputFormats.h"

namespace ornifex {

// The format the first bytes of a file are the signature of, as an output format's name ("PNG",
// "AVIF"), or "" when none of them.
std::string SignatureFormat(const std::string& head);

// "" when the file at path begins as format's files do, else what it holds instead, in words for a
// row's reason ("holds PNG data, not JXL", "holds no JXL data").
std::string SignatureMismatch(const TOutputFormat& format, const std::string& path);

}  // namespace ornifex
