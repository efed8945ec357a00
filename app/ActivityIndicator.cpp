#include "app/ActivityIndicator.h"

#include <QPainter>
#include <cmath>

namespace ornifex {

namespace {
constexpr int kDots = 8;
constexpr int kSize = 24;
constexpr int kFrameMs = 80;
}  // namespace

TActivityIndicator::TActivityIndicator(QWidget* parent) : QWidget(parent) {
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    FTimer.setInterval(kFrameMs);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        FFrame = (FFrame + 1) % kDots;
        update();
    });
}

void TActivityIndicator::SetAnimate(bool animate) {
    if (animate)
        FTimer.start();
    else
        FTimer.stop();
}

void TActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double ring = width() / 2.0 - 3.5;
    for (int i = 0; i < kDots; ++i) {
        // The head dot is darkest; the tail fades behind it.
        const int age = (FFrame - i + kDots) % kDots;
        QColor colour(0x3D, 0x84, 0xDD);
        colour.setAlphaF(1.0 - age * (0.85 / kDots));
        const double angle = 2.0 * M_PI * i / kDots - M_PI / 2.0;
        const QPointF at(centre.x() + ring * std::cos(angle), centre.y() + ring * std::sin(angle));
        const double radius = age == 0 ? 3.0 : 2.4;
        painter.setBrush(colour);
        painter.drawEllipse(at, radius, radius);
    }
}

}  // namespace ornifex
