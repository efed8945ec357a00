// The settings page: loading the stored choices and storing each change at once.
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QRadioButton>
#include <QSpinBox>

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/NumberBox.h"
#include "engine/ProcessRunner.h"
#include "engine/SpecialFolders.h"
#include "engine/Text.h"
#include "i18n/CatalogueKeys.h"
#include "i18n/Translate.h"
#include "settings/Config.h"
#include "settings/SettingsKeys.h"
#include "widgets/StyledButton.h"

namespace ornifex {

namespace {

const QString kSettingsKey = QString::fromLatin1(kSettingsPath);

QString Key(const char* name) { return QString::fromLatin1(name); }

}  // namespace

void TFrmOrnifex::LoadSettings() {
    {
        // Showing the stored values is no change by the user: nothing is written back.
        const QSignalBlocker blockWidth(EditWidth);
        const QSignalBlocker blockQuality(EditQuality);
        TConfig config(kSettingsKey);
        SaveFormat = config.ReadString(Key(kFormatName), QString::fromLatin1(kFormatDefault));
        // A stored format that is not one of ours is a bad stored value like any other.
        if (!IsOutputFormat(SaveFormat.toStdString())) SaveFormat = QString::fromLatin1(kFormatDefault);
        ChkPath_2->setText(config.ReadString(
            Key(kSavePathName), DefaultSavePath(QString::fromStdString(GetSpecialFolder(CSIDL_DESKTOP)))));
        ChkWidth->setChecked(config.ReadBoolean(Key(kResizeWidthName), kResizeWidthDefault));
        EditWidth->setEnabled(ChkWidth->isChecked());
        EditWidth->SetValue(config.ReadInteger(Key(kWidthName), kWidthDefault));
        EditQuality->SetValue(config.ReadInteger(Key(kQualityName), kQualityDefault));
        const QSignalBlocker blockJobs(EditJobs);
        EditJobs->setValue(config.ReadInteger(Key(kJobsName), kJobsDefault));
        ChkStrip->setChecked(config.ReadBoolean(Key(kStripMetadataName), kStripMetadataDefault));
        if (config.ReadInteger(Key(kSaveName), kSaveDefault) == kSaveChosenFolder)
            ChkPath_2->setChecked(true);
        else
            ChkPath_1->setChecked(true);
    }
    ApplySaveFormat(false);
}

void TFrmOrnifex::ApplySaveFormat(bool save) {
    BtnStart->setText(QString::fromStdString(FillPlaceholder(
        TranslateText(std::string(keys::kConvertTo), std::string()), SaveFormat.toStdString())));
    // Only a format named exactly: a stored "jpg" converts as JPG but is no choice the page offers.
    if (QAbstractButton* radio = FormatButton(SaveFormat)) radio->setChecked(true);
    if (save) SaveString(Key(kFormatName), SaveFormat);
}

void TFrmOrnifex::SaveInteger(const QString& name, int value) {
    TConfig(kSettingsKey).WriteInteger(name, value);
}
void TFrmOrnifex::SaveBoolean(const QString& name, bool value) {
    TConfig(kSettingsKey).WriteBoolean(name, value);
}
void TFrmOrnifex::SaveString(const QString& name, const QString& value) {
    TConfig(kSettingsKey).WriteString(name, value);
}

void TFrmOrnifex::ChkJPGClick(QObject* sender) {
    const QString format = FormatOf(sender);
    if (format.isEmpty()) return;
    SaveFormat = format;
    ApplySaveFormat(true);
}

void TFrmOrnifex::ChkPath_1Click(QObject* sender) {
    if (!sender) return;
    SaveInteger(Key(kSaveName), sender->objectName().mid(8).toInt());
}

void TFrmOrnifex::BtnSaveDirClick() {
    QString path = ExistingFolderFor(ChkPath_2->text());
    if (!SelectFolder(path)) return;
    SaveString(Key(kSavePathName), path);
    ChkPath_2->setText(path);
    // Picking a folder is choosing to put the outputs there.
    ChkPath_2->setChecked(true);
    SaveInteger(Key(kSaveName), kSaveChosenFolder);
}

bool TFrmOrnifex::SelectFolder(QString& path) {
    const QString title = TranslateText(QStringLiteral("폴더 선택"));
    const QString okLabel = TranslateText(QStringLiteral("선택"));
    if (FFolderChooser) return FFolderChooser(path, title, okLabel);

    QFileDialog dialog(this, title, path);
    // Qt's own dialog: the platform's may not take a confirm label.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, okLabel);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.selectFile(path);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
    path = chosen.first();
    return true;
}

void TFrmOrnifex::ChkWidthClick() {
    SaveBoolean(Key(kResizeWidthName), ChkWidth->isChecked());
    EditWidth->setEnabled(ChkWidth->isChecked());
}

void TFrmOrnifex::EditWidthChange() { SaveInteger(Key(kWidthName), EditWidth->Value()); }
void TFrmOrnifex::EditQualityChange() { SaveInteger(Key(kQualityName), EditQuality->Value()); }
void TFrmOrnifex::EditJobsChange() { SaveInteger(Key(kJobsName), EditJobs->value()); }
void TFrmOrnifex::ChkStripClick() { SaveBoolean(Key(kStripMetadataName), ChkStrip->isChecked()); }

}  // namespace ornifex
