#include "appearance/MorvaneColors.h"

#include <algorithm>

namespace ornifex {

namespace {

int LightenChannel(int x, int percent) {
    // Integer form of x + round_half_up((255 - x) * percent / 100), exact for every input.
    const long long scaled = static_cast<long long>(255 - x) * percent;  // hundredths
    long long step = scaled * 2 + 100;
    step = step >= 0 ? step / 200 : -((-step + 199) / 200);  // floor division
    return static_cast<int>(std::clamp<long long>(x + step, 0, 255));
}

}  // namespace

TColor Lighten(TColor color, int percent) {
    return RgbColor(static_cast<std::uint8_t>(LightenChannel(RedOf(color), percent)),
                    static_cast<std::uint8_t>(LightenChannel(GreenOf(color), percent)),
                    static_cast<std::uint8_t>(LightenChannel(BlueOf(color), percent)));
}

TColor Grey(TColor color) {
    if (color == kColorNone || color == kColorDefault) return color;
    // Thousandths keep the weighted sum exact, so a true half can be recognised.
    const int thousandths = 299 * RedOf(color) + 587 * GreenOf(color) + 114 * BlueOf(color);
    int y = thousandths / 1000;
    const int rest = thousandths % 1000;
    if (rest > 500 || (rest == 500 && y % 2 == 1)) ++y;
    const auto v = static_cast<std::uint8_t>(y);
    return RgbColor(v, v, v);
}

const MorvaneColors& GetMorvaneColors() {
    static const MorvaneColors colors = [] {
        const TColor white = RgbColor(0xFF, 0xFF, 0xFF);
        const TColor black = RgbColor(0, 0, 0);
        return MorvaneColors{
            .Accent = kAccentColor,
            .AccentLight = Lighten(kAccentColor, 10),
            .White = white,
            .Black = black,
            .Silver = RgbColor(0xC0, 0xC0, 0xC0),
            .HeaderDisabledBorder = Grey(Lighten(kAccentColor, 50)),
            .HeaderDisabledText = Grey(Lighten(black, 50)),
            .OutlineDisabledBorder = Grey(Lighten(kAccentColor, 70)),
            .OutlineDisabledText = Grey(Lighten(black, 70)),
        };
    }();
    return colors;
}

}  // namespace ornifex
