// The settings page: loading the stored choices and storing each change at once.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <array>
#include <functional>

#include "app/MainWindow.h"
#include "app/NumberBox.h"
#include "app/StartButton.h"
#include "appcore/ProgramArguments.h"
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

// Each output-place radio button carries the "save" value that selects it.
constexpr char kSaveValue[] = "saveValue";

// A page control that shows one stored choice: check box (Boolean), number box or spin box (integer).
struct TShownSetting {
    TSetting Key;
    QWidget* Control;
};

std::array<TShownSetting, 5> ShownSettings(const TFrmOrnifex& w) {
    return {{{TSetting::ResizeWidth, w.ChkWidth},
             {TSetting::Width, w.EditWidth},
             {TSetting::Quality, w.EditQuality},
             {TSetting::Jobs, w.EditJobs},
             {TSetting::StripMetadata, w.ChkStrip}}};
}

void Show(QWidget* control, const QVariant& value) {
    // Showing the stored values is no change by the user: nothing is written back.
    const QSignalBlocker block(control);
    if (auto* number = qobject_cast<TNumberBox*>(control))
        number->SetValue(value.toInt());
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        spin->setValue(value.toInt());
    else if (auto* check = qobject_cast<QCheckBox*>(control))
        check->setChecked(value.toBool());
}

QVariant Shown(const QWidget* control) {
    if (auto* number = qobject_cast<const TNumberBox*>(control)) return number->Value();
    if (auto* spin = qobject_cast<const QSpinBox*>(control)) return spin->value();
    if (auto* check = qobject_cast<const QCheckBox*>(control)) return check->isChecked();
    return {};
}

// Calls changed on every change the user makes: each keystroke in a number box, each click.
void OnUserChange(QWidget* control, QObject* context, const std::function<void()>& changed) {
    if (auto* number = qobject_cast<TNumberBox*>(control))
        QObject::connect(number, &TNumberBox::Changed, context, changed);
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        QObject::connect(spin, &QSpinBox::valueChanged, context, changed);
    else if (auto* check = qobject_cast<QCheckBox*>(control))
        QObject::connect(check, &QCheckBox::clicked, context, changed);
}

void Save(TSetting key, const QVariant& value) { TConfig(SettingSpec(key).Place).Write(key, value); }

}  // namespace

void TFrmOrnifex::BindSettings() {
    ChkPath_1->setProperty(kSaveValue, kSaveBesideSource);
    ChkPath_2->setProperty(kSaveValue, kSaveChosenFolder);
    for (const TShownSetting& shown : ShownSettings(*this))
        OnUserChange(shown.Control, this,
                     [key = shown.Key, control = shown.Control] { Save(key, Shown(control)); });
    connect(ChkWidth, &QCheckBox::toggled, EditWidth, &QWidget::setEnabled);
}

void TFrmOrnifex::LoadSettings() {
    TConfig config;
    // A stored format that is not one of ours is a bad stored value like any other.
    SaveFormat = FindOutputFormat(config.Read(TSetting::Format).toString().toStdString());
    if (!SaveFormat) SaveFormat = FindOutputFormat(SettingSpec(TSetting::Format).TextDefault);
    if (!SaveFormat) SaveFormat = kDefaultOutputFormat;
    const QString desktop = QString::fromStdString(GetSpecialFolder(CSIDL_DESKTOP));
    ChosenFolder = config.Read(TSetting::SavePath, DefaultSavePath(desktop)).toString();
    ChkPath_2->setText(ChosenFolder);
    for (const TShownSetting& shown : ShownSettings(*this)) Show(shown.Control, config.Read(shown.Key));
    EditWidth->setEnabled(ChkWidth->isChecked());
    // Beside the sources unless the stored value is the other button's.
    const QVariant place = config.Read(TSetting::Save);
    (ChkPath_2->property(kSaveValue) == place ? ChkPath_2 : ChkPath_1)->setChecked(true);
    ApplySaveFormat(false);
}

void TFrmOrnifex::ApplySaveFormat(bool save) {
    BtnStart->setText(QString::fromStdString(FillPlaceholder(
        TranslateText(std::string(keys::kConvertTo), std::string()), std::string(SaveFormat->Name))));
    FormatButtons->button(static_cast<int>(SaveFormat - kOutputFormats))->setChecked(true);
    if (save) Save(TSetting::Format, OutputFormatName(*SaveFormat));
}

void TFrmOrnifex::ChkJPGClick(QObject* sender) {
    const TOutputFormat* format = FormatOf(sender);
    if (!format) return;
    SaveFormat = format;
    ApplySaveFormat(true);
}

void TFrmOrnifex::ChkPath_1Click(QObject* sender) {
    if (!sender) return;
    const QVariant value = sender->property(kSaveValue);
    if (value.isValid()) Save(TSetting::Save, value);
}

void TFrmOrnifex::BtnSaveDirClick() {
    QString path = ExistingFolderFor(ChosenFolder);
    if (!SelectFolder(path)) return;
    Save(TSetting::SavePath, path);
    ChosenFolder = path;
    ChkPath_2->setText(ChosenFolder);
    // Picking a folder is choosing to put the outputs there.
    ChkPath_2->setChecked(true);
    Save(TSetting::Save, kSaveChosenFolder);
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
