#include "widgets/StyledToolbar.h"

#include <QHBoxLayout>
#include <algorithm>

#include "widgets/StyledButton.h"

namespace ornifex {

TStyledToolbar::TStyledToolbar(QWidget* parent) : QWidget(parent), FLayout(new QHBoxLayout(this)) {
    FLayout->setSpacing(0);
    FLayout->setContentsMargins(10, 0, 0, 0);
    FLayout->addStretch(1);
}

TStyledButton* TStyledToolbar::AddButton(const QString& objectName, const QString& caption) {
    auto* button = new TStyledButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    // Tool buttons leave the keyboard focus where it is, as desktop toolbars do.
    button->setFocusPolicy(Qt::NoFocus);
    ApplyLook(button);
    // Before the trailing stretch, after the buttons still in the layout.
    FLayout->insertWidget(FLayout->count() - 1, button, 0, Qt::AlignLeft | Qt::AlignTop);
    FButtons.append(button);
    return button;
}

void TStyledToolbar::ApplyLook(TStyledButton* button) const {
    button->setFixedSize(FButtonSize);
    if (FRadius) button->SetRadius(*FRadius);
    if (FDrawType) button->SetDrawType(*FDrawType);
    if (!FFamily.isEmpty()) button->SetStyle(FFamily, FClass, FAppearance);
}

void TStyledToolbar::SetStyle(const QString& family, const QString& className, const QString& appearance) {
    FFamily = family;
    FClass = className;
    FAppearance = appearance;
    for (TStyledButton* b : Buttons()) b->SetStyle(family, className, appearance);
}

void TStyledToolbar::SetDrawType(TStyledButtonDrawType type) {
    FDrawType = type;
    for (TStyledButton* b : Buttons()) b->SetDrawType(type);
}

void TStyledToolbar::SetRadius(int radius) {
    FRadius = radius;
    for (TStyledButton* b : Buttons()) b->SetRadius(radius);
}

void TStyledToolbar::SetButtonSize(int width, int height) {
    FButtonSize = QSize(width, height);
    for (TStyledButton* b : Buttons()) b->setFixedSize(FButtonSize);
}

void TStyledToolbar::FitButtonsToCaptions(int margin) {
    QSize size = FButtonSize;
    for (TStyledButton* b : Buttons())
        size.setWidth(std::max(size.width(), b->WidthToFit(b->text(), margin, 0, false)));
    for (TStyledButton* b : Buttons()) b->setFixedSize(size);
}

void TStyledToolbar::SetIndent(int indent) {
    QMargins m = FLayout->contentsMargins();
    m.setLeft(indent);
    FLayout->setContentsMargins(m);
}

void TStyledToolbar::SetPressed(TStyledButton* button) {
    for (TStyledButton* b : Buttons()) b->SetShownPressed(b == button);
}

QList<TStyledButton*> TStyledToolbar::Buttons() const {
    QList<TStyledButton*> live;
    for (const QPointer<TStyledButton>& b : FButtons) {
        if (b) live.append(b.data());
    }
    return live;
}

TStyledButton* TStyledToolbar::PressedButton() const {
    for (TStyledButton* b : Buttons()) {
        if (b->IsShownPressed()) return b;
    }
    return nullptr;
}

}  // namespace ornifex
