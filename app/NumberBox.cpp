#include "app/NumberBox.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <algorithm>
#include <climits>

namespace ornifex {

TNumberBox::TNumberBox(int minValue, int maxValue, QWidget* parent)
    : QSpinBox(parent), FMin(minValue), FMax(maxValue) {
    // The box itself takes any non-negative number as typed; the range is ours to apply.
    setRange(0, INT_MAX);
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    // The box tells of numbers (and not while its signals are blocked), the editor of typing
    // (but not of a value set); between them every change is seen.
    connect(this, &QSpinBox::textChanged, this, &TNumberBox::Report);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TNumberBox::Report);
    FReported = lineEdit()->text();
}

void TNumberBox::Report() {
    const QString text = lineEdit()->text();
    if (text == FReported) return;
    FReported = text;
    emit Changed();
}

int TNumberBox::Bounded(int value) const {
    if (FMin == 0 && FMax == 0) return value;
    return std::clamp(value, FMin, FMax);
}

int TNumberBox::Value() const {
    bool ok = false;
    const int value = lineEdit()->text().toInt(&ok);
    return ok ? value : FMin;
}

void TNumberBox::SetValue(int value) {
    const int bounded = std::max(Bounded(value), minimum());
    if (bounded == QSpinBox::value() && lineEdit()->text() != QString::number(bounded))
        lineEdit()->setText(QString::number(bounded));
    setValue(bounded);
    // Set with the box's signals blocked: no change to tell of later.
    FReported = lineEdit()->text();
}

void TNumberBox::focusOutEvent(QFocusEvent* event) {
    const int current = Value();
    QSpinBox::focusOutEvent(event);
    if (Bounded(current) != current || lineEdit()->text() != QString::number(current)) SetValue(current);
}

void TNumberBox::stepBy(int steps) {
    SetValue(Value() + steps);
    selectAll();
}

QSize TNumberBox::sizeHint() const {
    ensurePolished();
    // As QAbstractSpinBox measures it, with the numbers this box takes.
    const QFontMetrics metrics = fontMetrics();
    const int widest = FMin == 0 && FMax == 0 ? 99999 : std::max(FMax, FMin);
    const int textWidth = std::max(metrics.horizontalAdvance(QString::number(FMin) + u' '),
                                   metrics.horizontalAdvance(QString::number(widest) + u' ')) +
                          2;  // room for the caret
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option,
                                     QSize(textWidth, lineEdit()->sizeHint().height()), this);
}

QSize TNumberBox::minimumSizeHint() const { return sizeHint(); }

QAbstractSpinBox::StepEnabled TNumberBox::stepEnabled() const {
    if (FMin == 0 && FMax == 0) return StepUpEnabled | (Value() > 0 ? StepDownEnabled : StepNone);
    StepEnabled result = StepNone;
    if (Value() < FMax) result |= StepUpEnabled;
    if (Value() > FMin) result |= StepDownEnabled;
    return result;
}

}  // namespace ornifex
