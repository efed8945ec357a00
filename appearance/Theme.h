#pragma once
// Dark title bar request and the 2-pixel accent line of a top-level window. Window thread only.
#include <QObject>
#include <QPointer>

#include "widgets/StyledButtonAttributes.h"

class QWidget;

namespace ornifex {

// Owned by its window (a child QObject). Watches the window through an event filter that never
// consumes an event, so the window still receives each one exactly once, after the helper.
class TThemeHelper : public QObject {
    Q_OBJECT
public:
    // Throws std::invalid_argument unless owner is a top-level window (QWidget::isWindow); the
    // check runs first, so a refused owner is left untouched.
    explicit TThemeHelper(QObject* owner);
    // Stops watching the window. The line stays: it belongs to the window, which frees it.
    ~TThemeHelper() override;

    // The line's colour while the window is active: #3D84DD.
    TColor ActiveColor() const { return FActiveColor; }
    // Whether the window was active as last reported; true at creation.
    bool IsActive() const { return FIsActive; }
    // The line: a child of the window named "AccentLine".
    QWidget* AccentLine() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateAccent();

    QPointer<QWidget> FForm;
    TColor FActiveColor;
    bool FIsActive = true;
    QPointer<QWidget> FShape;
};

// Attaches a helper owned by the top-level window form and returns it; the caller need not keep it.
TThemeHelper* ApplyTheme(QWidget* form);

}  // namespace ornifex
