#include "service/UpdateStatus.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

#include "service/ShellOpen.h"
#include "service/Update.h"
#include "service/UpdateText.h"

namespace ornifex {
namespace {

// Keeps the bar along the window's bottom edge at full width, below whatever the window's own
// layout holds (that layout leaves room for it in its bottom margin).
class BottomEdge : public QObject {
public:
    BottomEdge(QWidget* window, QWidget* bar) : QObject(bar), window_(window), bar_(bar) {
        window->installEventFilter(this);
        Place();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
            Place();
        return false;
    }

private:
    void Place() {
        bar_->setGeometry(0, window_->height() - bar_->height(), window_->width(), bar_->height());
        bar_->raise();
    }

    QWidget* window_;
    QWidget* bar_;
};

// Makes the window taller by the bar, so that everything else keeps its size.
void Grow(QWidget* window, int oldHeight) {
    const int height = oldHeight + kUpdateStatusHeight;
    if (window->minimumHeight() == window->maximumHeight()) {
        window->setFixedHeight(height);
    } else {
        if (window->maximumHeight() < height) window->setMaximumHeight(height);
        window->resize(window->width(), height);
    }
}

UpdateStatusBar* AddBar(QWidget* window) {
    const int oldHeight = window->height();
    auto* bar = new UpdateStatusBar(window);
    bar->setObjectName(kUpdateStatusName);
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        main->setStatusBar(bar);
    } else {
        if (QLayout* layout = window->layout()) {
            QMargins margins = layout->contentsMargins();
            margins.setBottom(margins.bottom() + kUpdateStatusHeight);
            layout->setContentsMargins(margins);
            layout->activate();
        }
        new BottomEdge(window, bar);
    }
    Grow(window, oldHeight);
    bar->show();
    return bar;
}

}  // namespace

UpdateStatusBar::UpdateStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    setFixedHeight(kUpdateStatusHeight);
    setCursor(Qt::PointingHandCursor);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    setPalette(red);
}

QColor UpdateStatusBar::fontColor() const { return palette().color(QPalette::WindowText); }

void UpdateStatusBar::paintEvent(QPaintEvent* event) {
    if (!draw_) {
        QStatusBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    draw_(this, panel_, rect(), painter);  // the one panel spans the whole bar
}

void UpdateStatusBar::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QStatusBar::mousePressEvent(event);
}

void UpdateStatusBar::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QStatusBar::mouseReleaseEvent(event);
    if (click && click_) click_(this);
}

void ShowUpdateStatus(const QString& target) {
    QWidget* window = UpdateMainWindow();
    if (!window) return;
    auto* bar = window->findChild<UpdateStatusBar*>(kUpdateStatusName, Qt::FindDirectChildrenOnly);
    if (!bar) bar = AddBar(window);
    bar->panel().text = UpdateText(kUpdateStatusWord);
    bar->panel().alignment = Qt::AlignCenter;
    bar->setToolTip(target);
    bar->setDrawHandler(DrawUpdateStatus);
    bar->setClickHandler(StatusClick);
    bar->update();
}

void DrawUpdateStatus(UpdateStatusBar* statusBar, const StatusPanel& panel, const QRect& rect,
                      QPainter& painter) {
    painter.fillRect(rect, statusBar->palette().color(statusBar->backgroundRole()));
    painter.setFont(statusBar->font());
    painter.setPen(statusBar->fontColor());
    painter.drawText(rect, static_cast<int>(panel.alignment) | Qt::TextSingleLine, panel.text);
}

void StatusClick(QObject* sender) {
    if (auto* bar = qobject_cast<QStatusBar*>(sender)) ShellOpen(bar->toolTip());
}

}  // namespace ornifex
