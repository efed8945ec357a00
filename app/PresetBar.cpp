#include "app/PresetBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "i18n/Translate.h"

namespace ornifex {

namespace {

const char* const kNoPreset = "(프리셋 없음)";

template <typename T>
T* Named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

}  // namespace

TPresetBar::TPresetBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PresetBar"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 6, 8, 0);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    // The file's path, line and fault: as long as they are, wrapped rather than widening the window.
    FProblem = Named(new QLabel(this), "LblPresetProblem");
    FProblem->setWordWrap(true);
    FProblem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FProblem->hide();
    rows->addWidget(FProblem);
    auto* caption = Named(new QLabel(QStringLiteral("프리셋"), this), "LblPreset");
    FChoice = Named(new QComboBox(this), "CmbPreset");
    // A name as long as the user likes must not widen the window.
    FChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FChoice->setMinimumContentsLength(10);
    caption->setBuddy(FChoice);
    FChanged = Named(new QLabel(QStringLiteral("변경됨"), this), "LblPresetChanged");
    FChanged->hide();
    FSave = Named(new QPushButton(QStringLiteral("프리셋으로 저장…"), this), "BtnSavePreset");
    FDelete = Named(new QPushButton(QStringLiteral("삭제"), this), "BtnDeletePreset");
    row->addWidget(caption);
    row->addWidget(FChoice, 1);
    row->addWidget(FChanged);
    // The buttons on a row of their own: beside them the choice had too little room for its
    // longest words at the window's least width.
    auto* buttons = new QHBoxLayout;
    rows->addLayout(buttons);
    buttons->addStretch(1);
    buttons->addWidget(FSave);
    buttons->addWidget(FDelete);
    FChoice->addItem(TranslateText(QString::fromUtf8(kNoPreset)));
    showButtons();

    connect(FChoice, &QComboBox::activated, this, [this] {
        showButtons();
        emit presetChosen(chosen());
    });
    connect(FSave, &QPushButton::clicked, this, &TPresetBar::saveRequested);
    connect(FDelete, &QPushButton::clicked, this, [this] {
        if (!chosen().empty()) emit deleteRequested(chosen());
    });
}

void TPresetBar::showPresets(const std::vector<std::string>& names, const std::string& chosenName,
                             const QString& problem) {
    const QSignalBlocker block(FChoice);
    FChoice->clear();
    FChoice->addItem(TranslateText(QString::fromUtf8(kNoPreset)));
    for (const std::string& name : names) {
        FChoice->addItem(QString::fromStdString(name), QString::fromStdString(name));
        if (name == chosenName) FChoice->setCurrentIndex(FChoice->count() - 1);
    }
    FUsable = problem.isEmpty();
    FChoice->setEnabled(FUsable);
    FProblem->setText(problem);
    FProblem->setVisible(!FUsable);
    if (!FUsable) {
        FChoice->setCurrentIndex(0);
        FChanged->hide();
    }
    showButtons();
}

void TPresetBar::showChanged(bool changed) {
    if (!FUsable) return;
    FChanged->setVisible(changed && !chosen().empty());
}

std::string TPresetBar::chosen() const { return FChoice->currentData().toString().toStdString(); }

void TPresetBar::showTranslatedTexts() {
    FChoice->setItemText(0, TranslateText(QString::fromUtf8(kNoPreset)));
}

void TPresetBar::showButtons() {
    FSave->setEnabled(FUsable);
    FDelete->setEnabled(FUsable && !chosen().empty());
}

}  // namespace ornifex
