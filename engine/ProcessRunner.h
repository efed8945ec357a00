#pragma once
// Running external tools and the folders they work in.
#include <chrono>
#include <string>

namespace ornifex {

// Relative tool paths, under the executable's folder.
inline constexpr const char* kMagickTool = "vendor/magick";
inline constexpr const char* kCjpegTool = "vendor/cjpeg";
inline constexpr const char* kGhostscriptTool = "vendor/gs";

inline constexpr int CSIDL_DESKTOP = 0;
inline constexpr int CSIDL_FONTS = 20;
inline constexpr int CSIDL_INTERNET_CACHE = 32;

// A tool run that has not ended after this long is ended with everything it started.
inline constexpr std::chrono::minutes kToolTimeLimit{30};

// The executable's folder with its trailing delimiter, followed by relative.
std::string ToolPath(const std::string& relative);

// Runs tool with a Windows-style parameter string; returns stdout and stderr as written.
// Blocks until the tool has ended. "" when the tool cannot be started.
std::string RunAndCapture(const std::string& tool, const std::string& params);

std::string GetSpecialFolder(int csidl);

// The program's own folder for temporary files, with a trailing delimiter; created when missing.
std::string WorkFolder();

}  // namespace ornifex
