#pragma once
// A row of styled buttons (the window's header). Window thread only.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "widgets/StyledButtonAttributes.h"

class QHBoxLayout;

namespace ornifex {

class TStyledButton;

class TStyledToolbar : public QWidget {
    Q_OBJECT
public:
    explicit TStyledToolbar(QWidget* parent = nullptr);
    // Buttons 70 x 30 by default, captions shown, first one indented (10 by default).
    // The button takes the toolbar's current style, radius, draw type and size.
    TStyledButton* AddButton(const QString& objectName, const QString& caption);
    void SetStyle(const QString& family, const QString& className, const QString& appearance);
    void SetDrawType(TStyledButtonDrawType type);
    void SetRadius(int radius);
    void SetButtonSize(int width, int height);
    QSize ButtonSize() const { return FButtonSize; }
    // Widens every button alike to what the longest caption needs with margin on both sides; the
    // button size stays the least. Call again when captions change.
    void FitButtonsToCaptions(int margin);
    void SetIndent(int indent);
    // Shows button pressed (others released); null releases all. Clicking a button does not
    // press it by itself: the owner decides.
    void SetPressed(TStyledButton* button);
    TStyledButton* PressedButton() const;
    // In the order added, without buttons deleted since.
    QList<TStyledButton*> Buttons() const;

private:
    void ApplyLook(TStyledButton* button) const;

    QHBoxLayout* FLayout;
    QList<QPointer<TStyledButton>> FButtons;
    QString FFamily;
    QString FClass;
    QString FAppearance;
    std::optional<TStyledButtonDrawType> FDrawType;
    std::optional<int> FRadius;
    QSize FButtonSize{70, 30};
};

}  // namespace ornifex
