#include "appearance/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <stdexcept>

#include "appearance/DarkTitleBar.h"
#include "appearance/MorvaneColors.h"

namespace ornifex {

namespace {

constexpr int kLineHeight = 2;

// The line keeps its own colour, so it still paints correctly should the helper go first.
class TAccentLineWidget : public QWidget {
public:
    explicit TAccentLineWidget(QWidget* form) : QWidget(form) {
        setObjectName(QStringLiteral("AccentLine"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void SetColor(TColor color) {
        if (color == FColor) return;
        FColor = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        // System colours are resolved now, against the palette in force when the line is drawn.
        QPainter(this).fillRect(rect(), ColorToQColor(FColor, palette()));
    }

private:
    TColor FColor = kAccentColor;
};

QWidget* CheckedForm(QObject* owner) {
    auto* widget = qobject_cast<QWidget*>(owner);
    if (!widget || !widget->isWindow()) throw std::invalid_argument("TThemeHelper Owner must be a TForm");
    return widget;
}

}  // namespace

TThemeHelper::TThemeHelper(QObject* owner)
    : QObject(CheckedForm(owner)), FForm(static_cast<QWidget*>(owner)), FActiveColor(kAccentColor) {
    // The native window may not exist yet; WinIdChange repeats the request whenever it is (re)made.
    RequestDarkTitleBar(FForm);
    auto* line = new TAccentLineWidget(FForm);
    line->setGeometry(0, 0, FForm->width(), kLineHeight);
    line->raise();
    FShape = line;
    FForm->installEventFilter(this);
    UpdateAccent();
}

TThemeHelper::~TThemeHelper() {
    if (FForm) FForm->removeEventFilter(this);
}

QWidget* TThemeHelper::AccentLine() const { return FShape; }

bool TThemeHelper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FForm) {
        switch (event->type()) {
            case QEvent::Resize:
                UpdateAccent();
                break;
            case QEvent::WindowActivate:
                FIsActive = true;
                UpdateAccent();
                break;
            case QEvent::WindowDeactivate:
                FIsActive = false;
                UpdateAccent();
                break;
            case QEvent::WinIdChange:
                RequestDarkTitleBar(FForm);
                break;
            case QEvent::ChildAdded:
                // A control added later would cover the line; lift it again once the child is built.
                if (static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            if (FShape) FShape->raise();
                        },
                        Qt::QueuedConnection);
                }
                break;
            default:
                break;
        }
    }
    // Never consumed: the window sees every event once, after the helper.
    return false;
}

void TThemeHelper::UpdateAccent() {
    auto* line = static_cast<TAccentLineWidget*>(FShape.data());
    if (!FForm || !line) return;
    line->SetColor(FIsActive ? FActiveColor : clGrayText);
    line->setGeometry(0, 0, FForm->width(), kLineHeight);
    line->setVisible(!FForm->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TThemeHelper* ApplyTheme(QWidget* form) { return new TThemeHelper(form); }

}  // namespace ornifex
