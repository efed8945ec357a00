#include "widgets/StyledButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace ornifex {

namespace {

// A rectangle with the chosen corners rounded by radius, the others square.
QPainterPath RoundRectPath(const QRectF& r, qreal radius, TRoundedCorners corners) {
    radius = std::clamp<qreal>(radius, 0, std::min(r.width(), r.height()) / 2);
    QPainterPath path;
    if (radius <= 0 || corners == 0) {
        path.addRect(r);
        return path;
    }
    if (corners == kAllCorners) {
        path.addRoundedRect(r, radius, radius);
        return path;
    }
    const qreal d = radius * 2;
    auto corner = [&](TRoundedCorner c) { return (corners & c) != 0; };
    if (corner(rcTopLeft)) {
        path.moveTo(r.left(), r.top() + radius);
        path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    } else {
        path.moveTo(r.topLeft());
    }
    if (corner(rcTopRight)) {
        path.lineTo(r.right() - radius, r.top());
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    } else {
        path.lineTo(r.topRight());
    }
    if (corner(rcBottomRight)) {
        path.lineTo(r.right(), r.bottom() - radius);
        path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    } else {
        path.lineTo(r.bottomRight());
    }
    if (corner(rcBottomLeft)) {
        path.lineTo(r.left() + radius, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    } else {
        path.lineTo(r.bottomLeft());
    }
    path.closeSubpath();
    return path;
}

QPainterPath ButtonShape(const QRectF& r, const TStyledButtonAttributes& a, qreal radius) {
    switch (a.DrawType) {
        case TStyledButtonDrawType::btRect:
            return RoundRectPath(r, 0, 0);
        case TStyledButtonDrawType::btRounded:
            return RoundRectPath(r, std::min(r.width(), r.height()) / 2, a.RoundedCorners);
        case TStyledButtonDrawType::btEllipse: {
            QPainterPath path;
            path.addEllipse(r);
            return path;
        }
        case TStyledButtonDrawType::btRoundRect:
            break;
    }
    return RoundRectPath(r, radius, a.RoundedCorners);
}

QFont StateFont(const QFont& base, TFontStyles style) {
    QFont f = base;
    f.setBold((style & fsBold) != 0);
    f.setItalic((style & fsItalic) != 0);
    f.setUnderline((style & fsUnderline) != 0);
    f.setStrikeOut((style & fsStrikeOut) != 0);
    return f;
}

constexpr int kMenuDividerAlpha = 0x70;

}  // namespace

TStyledButtonStates DefaultButtonStates() {
    TStyledButtonStates s;
    s.Pressed.ButtonColor = clBtnShadow;
    s.Hot.BorderColor = clHighlight;
    s.Selected.BorderColor = clHighlight;
    s.Disabled.FontColor = clGrayText;
    return s;
}

TStyledButton::TStyledButton(QWidget* parent) : QPushButton(parent), FStates(DefaultButtonStates()) {
    setAttribute(Qt::WA_Hover);
}

void TStyledButton::SetStyle(const QString& family, const QString& className, const QString& appearance) {
    FFamily = family;
    FClass = className;
    FAppearance = appearance;
    Restyle();
}

void TStyledButton::SetDrawType(TStyledButtonDrawType type) {
    FDrawType = type;
    Restyle();
}

void TStyledButton::SetRadius(int radius) {
    FRadius = radius;
    Restyle();
}

void TStyledButton::SetRoundedCorners(TRoundedCorners corners) {
    FRoundedCorners = corners;
    Restyle();
}

void TStyledButton::SetShownPressed(bool pressed) {
    if (FShownPressed == pressed) return;
    FShownPressed = pressed;
    update();
}

void TStyledButton::Restyle() {
    TStyledButtonAttributes seed;
    seed.Radius = FRadius;
    seed.RoundedCorners = FRoundedCorners;
    TResolvedStyle resolved;
    if (!FFamily.isEmpty() &&
        ApplyStyleFamily(FFamily, FClass, FAppearance, mrNone, seed, FStates, &resolved)) {
        FFamily = resolved.Family;
        FClass = resolved.ClassName;
        FAppearance = resolved.Appearance;
    } else {
        FStates = DefaultButtonStates();
        for (TStyledButtonAttributes* a :
             {&FStates.Normal, &FStates.Pressed, &FStates.Selected, &FStates.Hot, &FStates.Disabled}) {
            a->Radius = FRadius;
            a->RoundedCorners = FRoundedCorners;
        }
    }
    if (FDrawType) {
        for (TStyledButtonAttributes* a :
             {&FStates.Normal, &FStates.Pressed, &FStates.Selected, &FStates.Hot, &FStates.Disabled}) {
            a->DrawType = *FDrawType;
        }
    }
    update();
}

const TStyledButtonAttributes& TStyledButton::StateAttributes(TStyledButtonState state) const {
    switch (state) {
        case TStyledButtonState::Pressed:
            return FStates.Pressed;
        case TStyledButtonState::Selected:
            return FStates.Selected;
        case TStyledButtonState::Hot:
            return FStates.Hot;
        case TStyledButtonState::Disabled:
            return FStates.Disabled;
        case TStyledButtonState::Normal:
            break;
    }
    return FStates.Normal;
}

TStyledButtonState TStyledButton::CurrentState() const {
    if (!isEnabled()) return TStyledButtonState::Disabled;
    if (isDown() || isChecked() || FShownPressed) return TStyledButtonState::Pressed;
    if (FMouseInControl) return TStyledButtonState::Hot;
    if (hasFocus()) return TStyledButtonState::Selected;
    return TStyledButtonState::Normal;
}

QSize TStyledButton::sizeHint() const {
    const QSize caption =
        fontMetrics().size(Qt::TextShowMnemonic, text().isEmpty() ? QStringLiteral("M") : text());
    const int decoration = FTextIndent + (FMenuMark ? kMenuMarkRoom : 0);
    return {std::max(75, caption.width() + 24 + decoration), std::max(25, caption.height() + 10)};
}

int TStyledButton::CaptionAdvance(const QString& caption) const {
    int widest = 0;
    for (const TStyledButtonAttributes* a :
         {&FStates.Normal, &FStates.Pressed, &FStates.Selected, &FStates.Hot, &FStates.Disabled}) {
        const QFontMetrics metrics(StateFont(font(), a->FontStyle));
        widest = std::max(widest, metrics.size(Qt::TextShowMnemonic, caption).width());
    }
    return widest;
}

int TStyledButton::WidthToFit(const QString& caption, int margin, int indent, bool menuMark) const {
    return indent + CaptionAdvance(caption) + 2 * margin + (menuMark ? kMenuMarkRoom : 0);
}

void TStyledButton::paintEvent(QPaintEvent* /*event*/) {
    const TStyledButtonAttributes& a = StateAttributes(CurrentState());
    const QPalette& pal = palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The outline is a filled ring inside the widget's rectangle rather than a stroke, so its
    // straight edges land exactly on whole pixels and square corners stay square.
    const QRectF outerRect(rect());
    const QPainterPath outer = ButtonShape(outerRect, a, a.Radius);
    if (FBackdrop.isValid()) p.fillPath(outer, FBackdrop);
    if (a.ButtonDrawStyle == TButtonDrawStyle::btnSolid) {
        p.fillPath(outer, ColorToQColor(a.ButtonColor, pal, QPalette::Button));
    }
    if (a.BorderDrawStyle == TBorderDrawStyle::brdSolid) {
        const int w = std::max(1, a.BorderWidth);
        const QPainterPath inner = ButtonShape(outerRect.adjusted(w, w, -w, -w), a, a.Radius - w);
        p.fillPath(outer.subtracted(inner), ColorToQColor(a.BorderColor, pal, QPalette::Dark));
    }

    const QColor fontColour = ColorToQColor(a.FontColor, pal, QPalette::ButtonText);
    p.setFont(StateFont(font(), a.FontStyle));
    p.setPen(fontColour);
    const int markRoom = FMenuMark ? kMenuMarkRoom : 0;
    p.drawText(rect().adjusted(FTextIndent, 0, -markRoom, 0), Qt::AlignCenter | Qt::TextShowMnemonic, text());

    if (hasFocus() && CurrentState() == TStyledButtonState::Pressed) {
        // The pressed look hides the focused one: a dotted ring in the caption's colour shows it.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(fontColour, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }

    if (FMenuMark) {
        // Whole-pixel rows (7, 5, 3, 1) keep so small an arrow crisp, with no antialiased blur.
        const int x = width() - kMenuMarkRoom;
        const int y = (height() - kMenuMarkHeight + 1) / 2;
        for (int row = 0; row < kMenuMarkHeight; ++row)
            p.fillRect(x + row, y + row, kMenuMarkWidth - 2 * row, 1, fontColour);
        // Where the button's two parts meet: a fainter line of the caption's colour, clear of the
        // outline above and below.
        QColor divider = fontColour;
        divider.setAlpha(kMenuDividerAlpha);
        const int inset = std::max(4, height() / 4);
        p.fillRect(x - kMenuDividerGap, inset, 1, height() - 2 * inset, divider);
    }
}

bool TStyledButton::InMenuPart(const QPoint& pos) const {
    return FMenuMark && rect().contains(pos) && pos.x() >= width() - kMenuMarkRoom - kMenuDividerGap;
}

bool TStyledButton::hitButton(const QPoint& pos) const {
    return QPushButton::hitButton(pos) && !InMenuPart(pos);
}

void TStyledButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled() && InMenuPart(event->position().toPoint())) {
        event->accept();
        emit MenuRequested();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void TStyledButton::SetMenuMark(bool shown) {
    if (shown == FMenuMark) return;
    FMenuMark = shown;
    updateGeometry();
    update();
}

void TStyledButton::SetBackdrop(const QColor& colour) {
    FBackdrop = colour;
    update();
}

void TStyledButton::SetTextIndent(int indent) {
    if (indent == FTextIndent) return;
    FTextIndent = indent;
    updateGeometry();
    update();
}

void TStyledButton::enterEvent(QEnterEvent* event) {
    FMouseInControl = true;
    update();
    QPushButton::enterEvent(event);
}

void TStyledButton::leaveEvent(QEvent* event) {
    FMouseInControl = false;
    update();
    QPushButton::leaveEvent(event);
}

}  // namespace ornifex
