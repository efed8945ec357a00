#pragma once
// What ImageMagick accepts, as it reports its own resource limits (its policy, the environment and
// its defaults together). Any thread.
#include <string>

namespace ornifex {

// ImageMagick's limits; 0 where it sets none or did not say.
struct TMagickResources {
    unsigned long long width = 0;   // pixels
    unsigned long long height = 0;  // pixels
    unsigned long long area = 0;    // pixels of one image; beyond it the pixels spill to disk
    unsigned long long memory = 0;  // bytes
    unsigned long long map = 0;     // bytes
    unsigned long long disk = 0;    // bytes
    unsigned long long listLength = 0;
};

// Reads the listing of "-list resource" ("  Width: 16KP", "  Memory: 256MiB", "  Disk: unlimited",
// "  List length: 50B"). Pure.
TMagickResources ParseMagickResources(const std::string& listing);

// The limits of the ImageMagick in vendor/, asked once per program (asked again after a run that
// gave no listing, such as one cut short by a stop).
TMagickResources MagickResources();

}  // namespace ornifex
