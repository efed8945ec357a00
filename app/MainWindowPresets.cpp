// The main window's presets: the settings page's preset choice, the user's presets file behind it,
// and the file-manager entries that offer each preset.
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "app/MainWindow.h"
#include "app/PresetBar.h"
#include "app/SettingsPage.h"
#include "appcore/WindowPresets.h"
#include "desktop/UserActions.h"
#include "engine/Text.h"
#include "i18n/Translate.h"

namespace ornifex {

namespace {

const char* const kSavePresetTitle = "프리셋 저장";
const char* const kPresetName = "프리셋 이름:";
const char* const kDeletePreset = "%s 프리셋을 삭제할까요?";

}  // namespace

void TMainWindow::connectPresets() {
    TPresetBar* bar = FSettings->presetBar();
    connect(bar, &TPresetBar::presetChosen, this, &TMainWindow::choosePreset);
    connect(bar, &TPresetBar::saveRequested, this, &TMainWindow::savePreset);
    connect(bar, &TPresetBar::deleteRequested, this, &TMainWindow::deletePreset);
    // An edit made outside (by hand, or by ornifex-convert) shows at once. The file is replaced
    // whole when written, so its folder is watched as well as the file.
    FPresetWatcher = new QFileSystemWatcher(this);
    connect(FPresetWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { refreshPresets(); });
    connect(FPresetWatcher, &QFileSystemWatcher::fileChanged, this, [this] { refreshPresets(); });
    refreshPresets();
}

void TMainWindow::refreshPresets() {
    const QString path = QString::fromStdString(FPresets.Path());
    const QString folder = QFileInfo(path).absolutePath();
    if (FPresetWatcher && !FPresetWatcher->directories().contains(folder) && QFileInfo(folder).isDir())
        FPresetWatcher->addPath(folder);
    if (FPresetWatcher && !FPresetWatcher->files().contains(path) && QFileInfo::exists(path))
        FPresetWatcher->addPath(path);
    if (!FPresets.Refresh()) return;
    if (!FPresets.Find(FChosenPreset)) FChosenPreset.clear();
    FSettings->presetBar()->showPresets(FPresets.Names(), FChosenPreset,
                                        QString::fromStdString(FPresets.Error()));
    showPresetChanged();
}

void TMainWindow::choosePreset(const std::string& name) {
    refreshPresets();
    const TPreset* preset = FPresets.Find(name);
    FChosenPreset = preset ? name : std::string();
    if (preset) {
        // Kept aside: each value's change shows the page as changed until the last is in.
        const TPreset chosen = *preset;
        FChoosingPreset = true;
        FState.ChoosePreset(chosen);
        FChoosingPreset = false;
    }
    showPresetChanged();
}

void TMainWindow::showPresetChanged() {
    if (FChoosingPreset) return;
    const TPreset* preset = FPresets.Find(FChosenPreset);
    FSettings->presetBar()->showChanged(preset &&
                                        !SameChoices(PresetOfWindow(FState.Choices(), *preset), *preset));
}

void TMainWindow::savePreset() {
    QString name = QString::fromStdString(FChosenPreset);
    const QString title = TranslateText(QString::fromUtf8(kSavePresetTitle));
    if (FPresetNameAsker) {
        if (!FPresetNameAsker(name, title)) return;
    } else {
        bool ok = false;
        name = QInputDialog::getText(this, title, TranslateText(QString::fromUtf8(kPresetName)),
                                     QLineEdit::Normal, name, &ok);
        if (!ok) return;
    }
    // The choices the page cannot show come from the preset it was filled from.
    const TPreset* base = FPresets.Find(FChosenPreset);
    TPreset preset = PresetOfWindow(FState.Choices(), base ? *base : TPreset());
    preset.Name = name.toStdString();
    if (const std::string error = FPresets.Save(preset); !error.empty()) {
        showPresetError(error);
        return;
    }
    FChosenPreset = preset.Name;
    presetsWritten();
}

void TMainWindow::deletePreset(const std::string& name) {
    const QString text = QString::fromStdString(
        FillPlaceholder(TranslateText(QString::fromUtf8(kDeletePreset)).toStdString(), name));
    if (FQuestionAsker) {
        if (!FQuestionAsker(text, windowTitle())) return;
    } else {
        QMessageBox box(QMessageBox::Question, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
        // The toolkit's own button texts are English whatever the window speaks.
        box.button(QMessageBox::Yes)->setText(TranslateText(QStringLiteral("예")));
        box.button(QMessageBox::No)->setText(TranslateText(QStringLiteral("아니요")));
        box.setDefaultButton(QMessageBox::No);
        box.setWindowModality(Qt::WindowModal);
        if (box.exec() != QMessageBox::Yes) return;
    }
    if (const std::string error = FPresets.Delete(name); !error.empty()) {
        showPresetError(error);
        return;
    }
    FChosenPreset.clear();
    presetsWritten();
}

void TMainWindow::presetsWritten() {
    FSettings->presetBar()->showPresets(FPresets.Names(), FChosenPreset,
                                        QString::fromStdString(FPresets.Error()));
    showPresetChanged();
    // Only an install the user made is written again; none is made here.
    const TUserActionsReport report = RefreshUserFileManagerActions(FPresets.Names());
    if (!report.ok) {
        std::string text;
        for (const std::string& line : report.lines) text += (text.empty() ? "" : "\n") + line;
        showPresetError(text);
    }
}

void TMainWindow::showPresetError(const std::string& text) { ShowFolderError(text); }

}  // namespace ornifex
