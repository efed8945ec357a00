#pragma once
// A picture's size and frames as its header and block structure tell them, read without decoding
// any pixels: GIF, WEBP, PNG, JPEG, BMP and TIFF, and for the list HEIC too, upright. Pure reading
// of the file; any thread; never throws.
#include <string>

namespace ornifex {

struct TPictureSize {
    bool known = false;
    unsigned long long width = 0;  // the canvas: the size every frame takes once frames are merged
    unsigned long long height = 0;
    unsigned long long frames = 0;       // at least 1 when known; counting stops at kMostFramesCounted
    unsigned long long frameWidth = 0;   // the widest frame as stored
    unsigned long long frameHeight = 0;  // the tallest frame as stored
    unsigned long long framePixels = 0;  // the pixels of every frame as stored, added up
    // A JPEG's EXIF orientation (1 to 8; 5 to 8 stand on their side); 0 when its EXIF could not be
    // read. 1 for any other format, and for a JPEG without EXIF.
    int orientation = 1;
};

// Beyond this many frames a picture is refused whatever its size, so the walk stops there.
inline constexpr unsigned long long kMostFramesCounted = 1000000;

// The size by the file's content; not known for another format or a header that is cut short.
TPictureSize ReadPictureSize(const std::string& path);

// A picture's first image as it shows once turned upright (a JPEG's or TIFF's orientation, a
// HEIC's rotation), in pixels.
struct TPixelSize {
    bool known = false;
    unsigned long long width = 0;
    unsigned long long height = 0;
};

// The pixel size by the file's header: the formats above, TIFF (BigTIFF too) and HEIC or AVIF;
// not known for others or a header cut short. Never decodes, whatever the header claims.
TPixelSize ReadPixelSize(const std::string& path);

}  // namespace ornifex
