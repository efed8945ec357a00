#pragma once
// A push button that draws its five states from a registered style family. Window thread only.
#include <QPushButton>
#include <optional>

#include "widgets/StyleRegistry.h"
#include "widgets/StyledButtonAttributes.h"

namespace ornifex {

class TStyledButton : public QPushButton {
    Q_OBJECT
public:
    explicit TStyledButton(QWidget* parent = nullptr);
    // Each setter looks the family up again and refills the five state sets.
    // An unregistered family leaves the library's own look.
    void SetStyle(const QString& family, const QString& className, const QString& appearance);
    // Overrides the draw type the family chose, in every state.
    void SetDrawType(TStyledButtonDrawType type);
    void SetRadius(int radius);
    void SetRoundedCorners(TRoundedCorners corners);
    // A ground in the button's shape under its own fill: a clear button shows it rather than what
    // lies behind it, so that its colours read as drawn on any window. Invalid (the default): none.
    void SetBackdrop(const QColor& colour);
    // Room kept free left of the caption, which is centred in what remains (for a mark drawn there).
    void SetTextIndent(int indent);
    // A small arrow at the right edge, in the caption's colour, behind a divider: the button becomes a
    // split button. The caption is centred in the room left of the mark; a press right of the divider
    // asks for the menu (MenuRequested) and is no click.
    void SetMenuMark(bool shown);
    bool HasMenuMark() const { return FMenuMark; }
    // What the mark takes from the caption's room: the 7 x 4 arrow and its inset from the edge.
    static constexpr int kMenuMarkWidth = 7;
    static constexpr int kMenuMarkHeight = 4;
    static constexpr int kMenuMarkInset = 8;
    static constexpr int kMenuMarkRoom = kMenuMarkWidth + kMenuMarkInset;
    // How far left of the mark the divider stands: inside the room a fitted caption leaves free.
    static constexpr int kMenuDividerGap = kMenuMarkInset / 2;
    // Whether pos (in the button) lies in the mark's part, right of the divider.
    bool InMenuPart(const QPoint& pos) const;
    // The width caption takes as drawn, in the widest of the five states' fonts.
    int CaptionAdvance(const QString& caption) const;
    // The button width that shows caption with margin free on both sides, beside indent and, with
    // menuMark, the mark.
    int WidthToFit(const QString& caption, int margin, int indent, bool menuMark) const;

    // The names as resolved against the family (its spelling, or its defaults).
    QString StyleFamily() const { return FFamily; }
    QString StyleClass() const { return FClass; }
    QString StyleAppearance() const { return FAppearance; }
    int Radius() const { return FRadius; }

    // A toolbar marks its current button this way; it draws with the pressed set, and with a dotted
    // ring inside while it has the keyboard focus.
    void SetShownPressed(bool pressed);
    bool IsShownPressed() const { return FShownPressed; }

    const TStyledButtonStates& States() const { return FStates; }
    const TStyledButtonAttributes& StateAttributes(TStyledButtonState state) const;
    // Disabled, else pressed (held down or shown pressed), else hot (pointer over it),
    // else selected (keyboard focus), else normal.
    TStyledButtonState CurrentState() const;

    QSize sizeHint() const override;

signals:
    // A left press on the mark's part.
    void MenuRequested();

protected:
    bool hitButton(const QPoint& pos) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Restyle();

    QString FFamily;
    QString FClass;
    QString FAppearance;
    std::optional<TStyledButtonDrawType> FDrawType;
    int FRadius = kDefaultButtonRadius;
    TRoundedCorners FRoundedCorners = kAllCorners;
    bool FShownPressed = false;
    bool FMouseInControl = false;
    int FTextIndent = 0;
    bool FMenuMark = false;
    QColor FBackdrop;
    TStyledButtonStates FStates;
};

// The library's look for a button without a family.
TStyledButtonStates DefaultButtonStates();

}  // namespace ornifex
