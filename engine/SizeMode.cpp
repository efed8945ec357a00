#include "engine/SizeMode.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ornifex {

bool ResizesOutput(const ConvertSettings& settings) {
    return settings.UseWidth || settings.SizeMode != TSizeMode::None;
}

std::string ResizeGeometry(const ConvertSettings& settings) {
    std::string geometry;
    if (settings.UseWidth) {
        geometry = std::to_string(settings.Width) + "x";
    } else {
        switch (settings.SizeMode) {
            case TSizeMode::None:
                return "";
            case TSizeMode::Height:
                geometry = "x" + std::to_string(settings.BoxHeight);
                break;
            case TSizeMode::Fit:
                geometry = std::to_string(settings.BoxWidth) + "x" + std::to_string(settings.BoxHeight);
                break;
            case TSizeMode::LongEdge:
                // Within a square of that side: the longer side takes it, whichever it is.
                geometry = std::to_string(settings.LongEdge) + "x" + std::to_string(settings.LongEdge);
                break;
            case TSizeMode::Scale:
                // ImageMagick reads "150%>" as 150 % still: a percentage kept from enlarging is
                // left out, or taken as it stands when it shrinks.
                if (settings.NoEnlarge)
                    return settings.Scale < 100 ? std::to_string(settings.Scale) + "%" : "";
                return std::to_string(settings.Scale) + "%";
        }
    }
    // ImageMagick's own flag: shrink only. The arguments reach it without a shell.
    return settings.NoEnlarge ? geometry + ">" : geometry;
}

namespace {

// The scale the settings give a picture width by height (both known), 1 for none.
double ResizeFactor(const ConvertSettings& settings, double w, double h) {
    double factor = 1;
    if (settings.UseWidth) {
        factor = settings.Width / w;
    } else {
        switch (settings.SizeMode) {
            case TSizeMode::None:
                return 1;
            case TSizeMode::Height:
                factor = settings.BoxHeight / h;
                break;
            case TSizeMode::Fit:
                factor = std::min(settings.BoxWidth / w, settings.BoxHeight / h);
                break;
            case TSizeMode::LongEdge:
                factor = settings.LongEdge / std::max(w, h);
                break;
            case TSizeMode::Scale:
                factor = settings.Scale / 100.0;
                break;
        }
    }
    if (settings.NoEnlarge) factor = std::min(factor, 1.0);
    return factor;
}

}  // namespace

unsigned long long ResizedWidth(const ConvertSettings& settings, unsigned long long width,
                                unsigned long long height) {
    if (width == 0 || height == 0)
        return settings.UseWidth ? static_cast<unsigned long long>(settings.Width) : width;
    if (!ResizesOutput(settings)) return width;
    const double w = static_cast<double>(width);
    return std::max(1ull, static_cast<unsigned long long>(
                              std::llround(w * ResizeFactor(settings, w, static_cast<double>(height)))));
}

unsigned long long ResizedHeight(const ConvertSettings& settings, unsigned long long width,
                                 unsigned long long height) {
    if (width == 0 || height == 0 || !ResizesOutput(settings)) return height;
    // A height asked for is met exactly, as a width is.
    if (!settings.UseWidth && settings.SizeMode == TSizeMode::Height && !settings.NoEnlarge)
        return static_cast<unsigned long long>(std::max(1, settings.BoxHeight));
    const double h = static_cast<double>(height);
    return std::max(1ull, static_cast<unsigned long long>(
                              std::llround(h * ResizeFactor(settings, static_cast<double>(width), h))));
}

std::string PercentText(double percent) {
    // Not printf: the window's toolkit sets the locale, whose decimal comma a tool would misread.
    char text[400];  // any double's fixed digits
    const auto end = std::to_chars(text, text + sizeof text, percent, std::chars_format::fixed, 4).ptr;
    std::string shown(text, end);
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    return shown;
}

std::string PlainNumber(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace ornifex
