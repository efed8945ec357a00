#pragma once
// What the settings page's source files share: naming a control, a row's caption, showing a number.
// Window thread only.
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "app/NumberBox.h"

namespace ornifex::settings_page {

// The captions' column is at least this wide.
constexpr int kCaptionColumn = 50;
// Between two fields in a row (the format radio buttons, the size's switch and its boxes).
constexpr int kFieldSpacing = 9;

template <typename T>
T* Named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// A row's caption: key is its Korean text, which the window walk translates.
inline QLabel* Caption(QWidget* parent, const char* name, const char* key) {
    auto* label = Named(new QLabel(QString::fromUtf8(key), parent), name);
    label->setMinimumWidth(kCaptionColumn);
    return label;
}

// A form of captioned rows in box, laid out as the conversion options are.
QFormLayout* CaptionedForm(QWidget* box);

inline void ShowNumber(TNumberBox* box, int value) {
    // A box being typed in already shows what it reads; setting it again would move the caret.
    if (box->Value() == value) return;
    const QSignalBlocker block(box);
    box->SetValue(value);
}

}  // namespace ornifex::settings_page
