#pragma once
// Converting one image with ImageMagick (and cjpeg for JPEG output).
// Runs on the batch worker thread; touches no window.
#include <string>

namespace ornifex {

// What a conversion reads, fixed for one batch.
struct ConvertSettings {
    std::string SaveFormat = "JPG";  // "JPG", "PNG", "GIF", "WEBP" or "TIFF"
    std::string SavePath;            // output folder with trailing delimiter; "" = beside the source
    int Quality = 75;
    bool UseWidth = false;
    int Width = 540;
};

// A free output path for path with extension ext: never an existing file.
std::string GetOutputName(const ConvertSettings& settings, const std::string& path, const std::string& ext);

// Converts sourcePath (namePath when empty) into the output named after namePath. True when the
// output file exists at the end; false, with nothing left at the output path or in the work folder,
// when a tool printed anything, ran past the time limit or wrote no file.
bool ConvertImage(const ConvertSettings& settings, const std::string& namePath, const std::string& format,
                  int percent, const std::string& sourcePath);

}  // namespace ornifex
