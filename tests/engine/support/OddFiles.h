#pragma once
// Files the converter meets in the wild that no maker of ours writes: TIFFs laid out or compressed
// in older or rarer ways, written here byte by byte, and damaged or locked files made from good ones.
#include <cstdint>
#include <string>
#include <vector>

namespace ornifex::test {

// One directory entry of a little-endian TIFF; type 3 (SHORT) or 4 (LONG).
struct TTiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::vector<std::uint32_t> values;
};

// A little-endian TIFF of one picture: the strips first, then the directory, sorted by tag, with
// StripOffsets (273) and StripByteCounts (279) filled in for the strips as given.
std::string TiffFile(std::vector<TTiffEntry> entries, const std::vector<std::string>& strips);

// A width x height picture of samples channels, each a gradient of its own, as TIFF strips: one
// strip of interleaved samples, or one strip per channel (separate planes). bits is 8 or 16.
std::vector<std::string> GradientStrips(int width, int height, int samples, int bits, bool separatePlanes);

// An uncompressed gradient TIFF: photometric 0 (white is zero), 1 (black is zero) or 2 (RGB), with
// extraSamples (2: unassociated alpha) after the colour channels.
std::string GradientTiff(int width, int height, int photometric, int colourSamples,
                         const std::vector<std::uint32_t>& extraSamples, int bits, bool separatePlanes);

// data as LZW in the bit order and code-width timing of libtiff before 5.0, which libtiff still
// reads with the remark "Old-style LZW codes, convert file".
std::string OldStyleLzw(const std::string& data);

// An 8-bit RGB gradient TIFF, uncompressed or in old-style LZW.
std::string RgbTiff(int width, int height, bool oldStyleLzw);

// A TIFF of old-style JPEG compression (6) holding the JPEG file jpeg of width x height, YCbCr
// with 2x2 subsampling as such files usually are.
std::string OldJpegTiff(const std::string& jpeg, int width, int height);

// The bytes of a little-endian TIFF of two or more pictures with its last directory pointing back
// at its first.
std::string WithDirectoryLoop(std::string tiff);

}  // namespace ornifex::test
