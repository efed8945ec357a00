#pragma once
// The notice bar along the bottom of the main window: bold red "update available" in the user's
// language, the notice address as its tooltip, opened on a click. Window thread only.
#include <QStatusBar>
#include <QString>
#include <functional>

class QPainter;

namespace ornifex {

inline constexpr char kUpdateStatusName[] = "StatusBar";
inline constexpr int kUpdateStatusHeight = 28;  // pixels, not scaled

struct StatusPanel {
    QString text;
    Qt::Alignment alignment = Qt::AlignCenter;
};

// A status bar with one panel that its owner draws: painting and clicks go to the callbacks set.
class UpdateStatusBar : public QStatusBar {
public:
    using DrawHandler = std::function<void(UpdateStatusBar* bar, const StatusPanel& panel, const QRect& rect,
                                           QPainter& painter)>;
    using ClickHandler = std::function<void(QObject* sender)>;

    explicit UpdateStatusBar(QWidget* parent);

    StatusPanel& panel() { return panel_; }
    const StatusPanel& panel() const { return panel_; }
    void setDrawHandler(DrawHandler handler) { draw_ = std::move(handler); }
    void setClickHandler(ClickHandler handler) { click_ = std::move(handler); }
    // The colour the bar's font is drawn in.
    QColor fontColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StatusPanel panel_;
    DrawHandler draw_;
    ClickHandler click_;
    bool pressed_ = false;
};

// Shows the bar on the main window with target as its hint and click target; the first call
// adds the bar and grows the window by its height so that the rest keeps its size.
// Without a main window nothing happens.
void ShowUpdateStatus(const QString& target);

// The bar's panel drawing: its background, then the panel's text centred on one line in the
// bar's own font and colour.
void DrawUpdateStatus(UpdateStatusBar* statusBar, const StatusPanel& panel, const QRect& rect,
                      QPainter& painter);

// The bar's click: opens a status bar's hint; anything else is ignored.
void StatusClick(QObject* sender);

}  // namespace ornifex
