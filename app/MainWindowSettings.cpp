// The settings page over the window's state: each control shows its value, each change the user
// makes goes to the state, which stores it at once.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include "app/MainWindow.h"
#include "app/NumberBox.h"
#include "app/StartButton.h"
#include "engine/SpecialFolders.h"
#include "engine/Text.h"
#include "i18n/CatalogueKeys.h"
#include "i18n/Translate.h"
#include "settings/SettingsKeys.h"

namespace ornifex {

namespace {

void ShowNumber(TNumberBox* box, int value) {
    // A box being typed in already shows what it reads; setting it again would move the caret.
    if (box->Value() == value) return;
    const QSignalBlocker block(box);
    box->SetValue(value);
}

}  // namespace

void TFrmOrnifex::BindSettings() {
    FState.OnChange([this](TWindowValue value) { ShowValue(value); });
    connect(ChkWidth, &QCheckBox::clicked, this, [this](bool checked) { FState.SetUseWidth(checked); });
    connect(EditWidth, &TNumberBox::Changed, this, [this] { FState.SetWidth(EditWidth->Value()); });
    connect(EditQuality, &TNumberBox::Changed, this, [this] { FState.SetQuality(EditQuality->Value()); });
    connect(EditJobs, &QSpinBox::valueChanged, this, [this](int jobs) { FState.SetJobs(jobs); });
    connect(ChkStrip, &QCheckBox::clicked, this, [this](bool checked) { FState.SetStripMetadata(checked); });
}

void TFrmOrnifex::LoadSettings() {
    const QString desktop = QString::fromStdString(GetSpecialFolder(CSIDL_DESKTOP));
    FState.Load(DefaultSavePath(desktop).toStdString());
}

void TFrmOrnifex::ShowValue(TWindowValue value) {
    const TWindowChoices& choices = FState.Choices();
    switch (value) {
        case TWindowValue::Format:
            BtnStart->setText(QString::fromStdString(
                FillPlaceholder(TranslateText(std::string(keys::kConvertTo), std::string()),
                                std::string(choices.Format->Name))));
            // The automatic mode's format is this run's only: the page keeps showing the stored one.
            if (!FState.AutoMode())
                FormatButtons->button(static_cast<int>(choices.Format - kOutputFormats))->setChecked(true);
            break;
        case TWindowValue::Place:
            (choices.Place == TOutputPlace::ChosenFolder ? ChkPath_2 : ChkPath_1)->setChecked(true);
            break;
        case TWindowValue::ChosenFolder:
            ChkPath_2->setText(QString::fromStdString(choices.ChosenFolder));
            break;
        case TWindowValue::UseWidth:
            ChkWidth->setChecked(choices.UseWidth);
            EditWidth->setEnabled(choices.UseWidth);
            break;
        case TWindowValue::Width:
            ShowNumber(EditWidth, choices.Width);
            break;
        case TWindowValue::Quality:
            ShowNumber(EditQuality, choices.Quality);
            break;
        case TWindowValue::Jobs:
            if (EditJobs->value() != choices.Jobs) {
                const QSignalBlocker block(EditJobs);
                EditJobs->setValue(choices.Jobs);
            }
            break;
        case TWindowValue::StripMetadata:
            ChkStrip->setChecked(choices.StripMetadata);
            break;
        case TWindowValue::AutoMode:
            break;
    }
}

void TFrmOrnifex::ChkJPGClick(QObject* sender) {
    if (const TOutputFormat* format = FormatOf(sender)) FState.ChooseFormat(*format);
}

void TFrmOrnifex::ChkPath_1Click(QObject* sender) {
    FState.ChooseOutputPlace(sender == ChkPath_2 ? TOutputPlace::ChosenFolder : TOutputPlace::BesideSources);
}

void TFrmOrnifex::BtnSaveDirClick() {
    QString path = ExistingFolderFor(QString::fromStdString(FState.Choices().ChosenFolder));
    if (SelectFolder(path)) FState.ChooseFolder(path.toStdString());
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

}  // namespace ornifex
