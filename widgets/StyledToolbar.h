#pragma once
// A row of styled buttons (the window's header). Window thread only.
#include <QWidget>

namespace ornifex {

class TStyledButton;

class TStyledToolbar : public QWidget {
    Q_OBJECT
public:
    explicit TStyledToolbar(QWidget* parent = nullptr);
    // Buttons 70 x 30 by default, captions shown, first one indented.
    TStyledButton* AddButton(const QString& objectName, const QString& caption);
    void SetStyle(const QString& family, const QString& className, const QString& appearance);
    void SetRadius(int radius);
    void SetButtonSize(int width, int height);
    void SetIndent(int indent);
    // Shows button pressed (others released).
    void SetPressed(TStyledButton* button);
    // ...
};

}  // namespace ornifex
