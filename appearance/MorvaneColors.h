#pragma once
// Colour arithmetic and the colours of the "Morvane" button family. No toolkit; any thread.
#include <cstdint>

namespace ornifex {

// Low byte red, then green, then blue; a top byte of 0xFF names a system colour by index.
using TColor = std::uint32_t;

// The two special values that carry no RGB value of their own.
inline constexpr TColor kColorNone = 0x1FFFFFFF;
inline constexpr TColor kColorDefault = 0x20000000;

constexpr TColor RgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return TColor{red} | (TColor{green} << 8) | (TColor{blue} << 16);
}
constexpr int RedOf(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

// Moves each channel towards 255 by percent (0..100) of the distance, halves rounded up.
// Works on the RGB bytes; the result has a zero top byte.
TColor Lighten(TColor color, int percent);

// Luma 0.299 R + 0.587 G + 0.114 B, rounded half to even, in all three channels.
// kColorNone and kColorDefault pass through unchanged.
TColor Grey(TColor color);

// The family's colours, derived as the family derives them.
struct MorvaneColors {
    TColor Accent;
    TColor AccentLight;
    TColor White;
    TColor Black;
    TColor Silver;
    TColor HeaderDisabledBorder;
    TColor HeaderDisabledText;
    TColor OutlineDisabledBorder;
    TColor OutlineDisabledText;
};
const MorvaneColors& GetMorvaneColors();

// The accent blue #3D84DD, shared with the window's accent line.
inline constexpr TColor kAccentColor = 0x00DD843D;

}  // namespace ornifex
