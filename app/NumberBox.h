#pragma once
// A QSpinBox whose value is its text as typed (the minimum when the text is no number), so every
// keystroke reports the number as it reads; the range is applied when a value is set and when the
// focus leaves. Minimum = maximum = 0: no range.
// Changed follows every change of the text, once each: typed or set, also a text that is no
// number (QSpinBox's own signals wait for a number). Window thread only.
#include <QSpinBox>

namespace ornifex {

class TNumberBox : public QSpinBox {
    Q_OBJECT
public:
    TNumberBox(int minValue, int maxValue, QWidget* parent = nullptr);

    int Value() const;
    void SetValue(int value);  // brought into the range first

    // As wide as the range's numbers need (five digits without a range), not the whole of int's.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Changed();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    int Bounded(int value) const;
    void Report();

    int FMin;
    int FMax;
    QString FReported;  // the text Changed last told of
};

}  // namespace ornifex
