#include "app/StartButton.h"

#include <algorithm>

namespace ornifex {

namespace {
// The button as first drawn: 120 x 35.
constexpr QSize kLeastSize(120, 35);
}  // namespace

TStartButton::TStartButton(QWidget* parent) : TStyledButton(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TStartButton::SetCaptions(std::vector<TCaption> captions) {
    FCaptions = std::move(captions);
    updateGeometry();
}

QSize TStartButton::sizeHint() const {
    int width = kLeastSize.width();
    for (const TCaption& caption : FCaptions)
        width = std::max(width, WidthToFit(caption.Text, kCaptionMargin, caption.Indent, caption.MenuMark));
    return {width, kLeastSize.height()};
}

QSize TStartButton::minimumSizeHint() const { return sizeHint(); }

}  // namespace ornifex
