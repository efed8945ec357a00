#pragma once
// The start button: a styled button whose caption changes with the format and the batch, as wide
// as the longest caption it can show needs, so that it never changes size during a batch.
// Window thread only.
#include <vector>

#include "widgets/StyledButton.h"

namespace ornifex {

class TStartButton : public TStyledButton {
    Q_OBJECT
public:
    // A caption the button may show, with what is drawn beside it then.
    struct TCaption {
        QString Text;
        int Indent = 0;         // room left of it (the activity indicator's)
        bool MenuMark = false;  // the format menu's mark at the right
    };

    explicit TStartButton(QWidget* parent = nullptr);
    void SetCaptions(std::vector<TCaption> captions);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    std::vector<TCaption> FCaptions;
};

// Room kept free on both sides of a caption, so that no text touches the edge of its button.
inline constexpr int kCaptionMargin = 8;
// Room the start button keeps left of its caption while it stops a batch, for the activity indicator.
inline constexpr int kStopCaptionIndent = 30;

}  // namespace ornifex
