#pragma once
// A push button that draws its five states from a registered style family. Window thread only.
#include <QPushButton>

namespace ornifex {

enum class TStyledButtonDrawType { btRoundRect, btRounded, btRect, btEllipse };

class TStyledButton : public QPushButton {
    Q_OBJECT
public:
    explicit TStyledButton(QWidget* parent = nullptr);
    // Each setter looks the family up again and refills the five state sets.
    void SetStyle(const QString& family, const QString& className, const QString& appearance);
    void SetDrawType(TStyledButtonDrawType type);
    void SetRadius(int radius);
    // ...
};

}  // namespace ornifex
