#include "appearance/Contrast.h"

#include <algorithm>
#include <cmath>

namespace ornifex {

namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

QColor Mixed(const QColor& from, const QColor& to, double share) {
    const auto channel = [&](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(static_cast<float>(channel(from.redF(), to.redF())),
                            static_cast<float>(channel(from.greenF(), to.greenF())),
                            static_cast<float>(channel(from.blueF(), to.blueF())));
}

}  // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = Luminance(first), b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor QuietText(const QPalette& palette, QPalette::ColorRole text, QPalette::ColorRole background) {
    const QColor ground = palette.color(background);
    const QColor ink = palette.color(text);
    // From halfway to the background back towards the text, until it reads with some room to spare.
    for (int percent = 50; percent < 100; percent += 5) {
        const QColor quiet = Mixed(ground, ink, percent / 100.0);
        if (ContrastRatio(quiet, ground) >= kReadableContrast + 0.2) return quiet;
    }
    return ink;
}

}  // namespace ornifex
