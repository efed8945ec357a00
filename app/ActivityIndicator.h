#pragma once
// A small turning ring of dots that says "busy". Window thread only.
#include <QTimer>
#include <QWidget>

namespace ornifex {

class TActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit TActivityIndicator(QWidget* parent = nullptr);
    void SetAnimate(bool animate);
    bool Animate() const { return FTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer FTimer;
    int FFrame = 0;
};

}  // namespace ornifex
