#pragma once
// One button state's look, and how its colours become Qt colours. Window thread only.
#include <QColor>
#include <QPalette>
#include <cstdint>

namespace ornifex {

// Low byte red, then green, then blue. A top byte of 0xFF names a system colour by its index in
// the low byte (scroll bar 0, button face 15, ...); ColorToQColor maps those onto palette roles.
using TColor = std::uint32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clSystemColor = 0xFF000000;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;

enum class TStyledButtonDrawType { btRoundRect, btRounded, btRect, btEllipse };
enum class TButtonDrawStyle { btnClear, btnSolid };
enum class TBorderDrawStyle { brdClear, brdSolid };

// Sets as bit masks.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
enum TRoundedCorner : unsigned { rcTopLeft = 1, rcTopRight = 2, rcBottomLeft = 4, rcBottomRight = 8 };
using TRoundedCorners = unsigned;
inline constexpr TRoundedCorners kAllCorners = rcTopLeft | rcTopRight | rcBottomLeft | rcBottomRight;

inline constexpr int kDefaultButtonRadius = 6;

// The library's defaults give a plain desktop button in system colours.
struct TStyledButtonAttributes {
    TStyledButtonDrawType DrawType = TStyledButtonDrawType::btRoundRect;
    TButtonDrawStyle ButtonDrawStyle = TButtonDrawStyle::btnSolid;
    TBorderDrawStyle BorderDrawStyle = TBorderDrawStyle::brdSolid;
    TColor ButtonColor = clBtnFace;
    TColor BorderColor = clBtnShadow;
    TColor FontColor = clBtnText;
    int BorderWidth = 1;  // 0 draws a one-pixel hairline, as a zero-width pen does
    TFontStyles FontStyle = 0;
    int Radius = kDefaultButtonRadius;
    TRoundedCorners RoundedCorners = kAllCorners;

    friend bool operator==(const TStyledButtonAttributes&, const TStyledButtonAttributes&) = default;
};

// The five sets in the order the families fill them.
struct TStyledButtonStates {
    TStyledButtonAttributes Normal, Pressed, Selected, Hot, Disabled;

    friend bool operator==(const TStyledButtonStates&, const TStyledButtonStates&) = default;
};

enum class TStyledButtonState { Normal, Pressed, Selected, Hot, Disabled };

// RGB values convert directly; clNone is transparent; clDefault gives defaultRole. System colours
// take the palette role closest to their desktop meaning in the palette's current group, except
// clGrayText, which is always the disabled group's text colour.
QColor ColorToQColor(TColor color, const QPalette& palette,
                     QPalette::ColorRole defaultRole = QPalette::WindowText);

}  // namespace ornifex
