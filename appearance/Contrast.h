#pragma once
// Whether a text reads against what it is drawn on, by the contrast ratio of the Web Content
// Accessibility Guidelines: 1 (the same colour) to 21 (black on white); 4.5 is the least for text.
// Any thread.
#include <QColor>
#include <QPalette>

namespace ornifex {

inline constexpr double kReadableContrast = 4.5;

double ContrastRatio(const QColor& first, const QColor& second);

// A text colour quieter than the palette's text on background (a hint, not a caption), yet
// readable there: as far towards the background as the contrast allows.
QColor QuietText(const QPalette& palette, QPalette::ColorRole text, QPalette::ColorRole background);

}  // namespace ornifex
