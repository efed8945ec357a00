#pragma once
// Dark title bar request and the 2-pixel accent line of a top-level window. Window thread only.
#include <QObject>

class QWidget;

namespace ornifex {

class TThemeHelper : public QObject {
    Q_OBJECT
public:
    // Throws std::invalid_argument("TThemeHelper Owner must be a TForm") unless owner is a top-level window.
    explicit TThemeHelper(QObject* owner);
    ~TThemeHelper() override;
    // ...
};

// Attaches a helper owned by form and returns it; the caller need not keep it.
TThemeHelper* ApplyTheme(QWidget* form);

}  // namespace ornifex
