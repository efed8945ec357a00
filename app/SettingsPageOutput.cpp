// The settings page's output choices: sub-folders kept in the chosen folder, the size's modes and
// numbers, enlarging, documents' resolution, and the outputs' names.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/NumberBox.h"
#include "app/SettingsPage.h"
#include "app/SettingsPageParts.h"
#include "appcore/NamePatternText.h"
#include "engine/SpecialFolders.h"
#include "engine/Text.h"
#include "i18n/Translate.h"

namespace ornifex {

using namespace settings_page;

namespace {

// The size modes' names, in TSizeChoice order; the boxes other than the width's are named by them.
constexpr const char* kSizeModes[] = {"너비(px)", "높이(px)", "상자에 맞춤(px)", "긴 변(px)", "비율(%)"};
// What a taken name does, in TNameClash order.
constexpr const char* kNameClashes[] = {"번호 붙이기", "건너뛰기", "바꾸기"};
constexpr const char* kNameClashTips[] = {
    "같은 이름이 있으면 \"이름 (1)\"처럼 번호를 붙입니다", "같은 이름이 있으면 그 파일은 변환하지 않습니다",
    "있던 파일은 휴지통(%s, 다른 파일 시스템에서는 그 맨 위의 .Trash-UID)으로 옮기고 새 파일이 그 이름을 "
    "씁니다"};
constexpr int kNumberSpacing = 5;

QString Translated(const char* key) { return TranslateText(QString::fromUtf8(key)); }

// The home trash, as the user knows the folder: "~/.local/share/Trash" unless the data folder moved.
QString HomeTrash() {
    QString trash = QString::fromStdString(UserDataFolder()) + QStringLiteral("/Trash");
    const QString home = QDir::homePath();
    if (trash.startsWith(home + QLatin1Char('/'))) trash = QStringLiteral("~") + trash.mid(home.size());
    return trash;
}

QString WithTrash(const char* key) {
    return QString::fromStdString(FillPlaceholder(Translated(key).toStdString(), HomeTrash().toStdString()));
}

TNumberBox* NumberBox(QWidget* parent, const char* name, int least, int most, int width) {
    auto* box = Named(new TNumberBox(least, most, parent), name);
    box->setMinimumWidth(width);
    return box;
}

}  // namespace

void TSettingsPage::buildKeepFoldersRow(QWidget* box) {
    FKeepFolders = Named(new QCheckBox(QStringLiteral("하위 폴더 유지"), box), "ChkKeepFolders");
    addRow(TSettingsSection::OutputPlace, FKeepFolders);
}

void TSettingsPage::buildSizeRows(QWidget* box) {
    // The switch with its mode, then the mode's numbers on a row of their own: the fit box's two
    // do not fit beside a long mode name in every language.
    auto* modeRow = new QHBoxLayout;
    modeRow->setSpacing(kFieldSpacing);
    // The row's caption and the mode beside it say what it switches.
    FUseWidth = Named(new QCheckBox(box), "ChkWidth");
    FSizeMode = Named(new QComboBox(box), "CmbSize");
    for (const char* name : kSizeModes) FSizeMode->addItem(QString::fromUtf8(name));
    // As wide as its longest entry in the language shown.
    FSizeMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    modeRow->addWidget(FUseWidth);
    modeRow->addWidget(FSizeMode);
    QLabel* sizeCaption = Caption(box, "LblResize", "크기조정 :");
    addCaptionedRow(TSettingsSection::Size, sizeCaption, modeRow);

    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(kNumberSpacing);
    FWidth = NumberBox(box, "EditWidth", 0, 0, 65);
    FBy = Named(new QLabel(QStringLiteral("×"), box), "LblBy");
    const TSettingRange pixels = *SettingSpec(TSetting::Height).Range;
    FHeight = NumberBox(box, "EditHeight", pixels.Least, pixels.Most, 65);
    FLongEdge = NumberBox(box, "EditLongEdge", pixels.Least, pixels.Most, 65);
    const TSettingRange scale = *SettingSpec(TSetting::Scale).Range;
    FScale = NumberBox(box, "EditScale", scale.Least, scale.Most, 54);
    for (QWidget* field :
         {static_cast<QWidget*>(FWidth), static_cast<QWidget*>(FBy), static_cast<QWidget*>(FHeight),
          static_cast<QWidget*>(FLongEdge), static_cast<QWidget*>(FScale)})
        numbers->addWidget(field);
    addRow(TSettingsSection::Size, numbers);

    FNoEnlarge = Named(new QCheckBox(QStringLiteral("작은 그림은 키우지 않기"), box), "ChkNoEnlarge");
    addRow(TSettingsSection::Size, FNoEnlarge);

    auto* dpiRow = new QHBoxLayout;
    dpiRow->setSpacing(kNumberSpacing);
    const TSettingRange dpi = *SettingSpec(TSetting::Dpi).Range;
    FDpi = NumberBox(box, "EditDpi", dpi.Least, dpi.Most, 54);
    dpiRow->addWidget(FDpi);
    // Beside its box, not in the captions' column, which would narrow every row's fields.
    auto* dpiLabel = Named(new QLabel(QStringLiteral("문서 dpi"), box), "LblDpi");
    dpiLabel->setBuddy(FDpi);
    dpiRow->addWidget(dpiLabel);
    addRow(TSettingsSection::Size, dpiRow);
}

QGroupBox* TSettingsPage::buildNameRows(QWidget* sections) {
    auto* namesBox = Named(new QGroupBox(QStringLiteral("파일 이름"), sections), "GrpNames");
    QFormLayout* form = CaptionedForm(namesBox);
    // The pattern and why it is refused take the box's width.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    FSections[static_cast<std::size_t>(TSettingsSection::Names)] = {form, 0};

    FNamePattern = Named(new QLineEdit(namesBox), "EditName");
    QLabel* patternCaption = Caption(namesBox, "LblName", "이름 규칙 :");
    patternCaption->setBuddy(FNamePattern);
    addCaptionedRow(TSettingsSection::Names, patternCaption, FNamePattern);
    FNameProblem = Named(new QLabel(namesBox), "LblNameProblem");
    FNameProblem->setWordWrap(true);
    addRow(TSettingsSection::Names, FNameProblem);
    form->setRowVisible(FNameProblem, false);

    FIfExists = Named(new QComboBox(namesBox), "CmbIfExists");
    for (const char* rule : kNameClashes) FIfExists->addItem(QString::fromUtf8(rule));
    FIfExists->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QLabel* clashCaption = Caption(namesBox, "LblIfExists", "같은 이름 :");
    clashCaption->setBuddy(FIfExists);
    addCaptionedRow(TSettingsSection::Names, clashCaption, FIfExists);

    FReplaceOriginals = Named(new QCheckBox(QStringLiteral("원본 바꾸기"), namesBox), "ChkReplaceOriginals");
    addRow(TSettingsSection::Names, FReplaceOriginals);
    FKeepDate = Named(new QCheckBox(QStringLiteral("원본 날짜 유지"), namesBox), "ChkKeepDate");
    addRow(TSettingsSection::Names, FKeepDate);
    return namesBox;
}

void TSettingsPage::connectOutputChoices() {
    connect(FKeepFolders, &QCheckBox::clicked, this, &TSettingsPage::keepFoldersChosen);
    connect(FSizeMode, &QComboBox::activated, this,
            [this](int mode) { emit sizeModeChosen(static_cast<TSizeChoice>(mode)); });
    connect(FHeight, &TNumberBox::Changed, this, [this] { emit heightTyped(FHeight->Value()); });
    connect(FLongEdge, &TNumberBox::Changed, this, [this] { emit longEdgeTyped(FLongEdge->Value()); });
    connect(FScale, &TNumberBox::Changed, this, [this] { emit scaleTyped(FScale->Value()); });
    connect(FNoEnlarge, &QCheckBox::clicked, this, &TSettingsPage::noEnlargeChosen);
    connect(FDpi, &TNumberBox::Changed, this, [this] { emit dpiTyped(FDpi->Value()); });
    // Every keystroke, as the numbers are: what stands when the batch starts is what it names by.
    connect(FNamePattern, &QLineEdit::textChanged, this,
            [this](const QString& pattern) { emit namePatternTyped(pattern.toStdString()); });
    connect(FIfExists, &QComboBox::activated, this,
            [this](int rule) { emit ifExistsChosen(static_cast<TNameClash>(rule)); });
    connect(FReplaceOriginals, &QCheckBox::clicked, this, &TSettingsPage::replaceOriginalsChosen);
    connect(FKeepDate, &QCheckBox::clicked, this, &TSettingsPage::keepDateChosen);
}

void TSettingsPage::showOutputValue(const TWindowChoices& choices, TWindowValue value) {
    switch (value) {
        case TWindowValue::Place:
            // Sub-folders are kept in the one folder; originals give way only to outputs beside them.
            FKeepFolders->setEnabled(choices.Place == TOutputPlace::ChosenFolder);
            FReplaceOriginals->setEnabled(choices.Place == TOutputPlace::BesideSources);
            break;
        case TWindowValue::SizeMode: {
            const QSignalBlocker block(FSizeMode);
            FSizeMode->setCurrentIndex(static_cast<int>(choices.Size));
            showSizeFields(choices);
            break;
        }
        case TWindowValue::Height:
            ShowNumber(FHeight, choices.Height);
            break;
        case TWindowValue::LongEdge:
            ShowNumber(FLongEdge, choices.LongEdge);
            break;
        case TWindowValue::Scale:
            ShowNumber(FScale, choices.Scale);
            break;
        case TWindowValue::NoEnlarge:
            FNoEnlarge->setChecked(choices.NoEnlarge);
            break;
        case TWindowValue::Dpi:
            ShowNumber(FDpi, choices.Dpi);
            break;
        case TWindowValue::NamePattern:
            // The box being typed in shows it already; setting it again would move the caret.
            if (FNamePattern->text().toStdString() != choices.NamePattern) {
                const QSignalBlocker block(FNamePattern);
                FNamePattern->setText(QString::fromStdString(choices.NamePattern));
            }
            showNamePatternProblem(choices.NamePattern);
            break;
        case TWindowValue::IfExists: {
            const QSignalBlocker block(FIfExists);
            FIfExists->setCurrentIndex(static_cast<int>(choices.IfExists));
            break;
        }
        case TWindowValue::ReplaceOriginals:
            FReplaceOriginals->setChecked(choices.ReplaceOriginals);
            break;
        case TWindowValue::KeepDate:
            FKeepDate->setChecked(choices.KeepDate);
            break;
        case TWindowValue::KeepFolders:
            FKeepFolders->setChecked(choices.KeepFolders);
            break;
        default:
            break;
    }
}

void TSettingsPage::showSizeFields(const TWindowChoices& choices) {
    const TSizeChoice mode = choices.Size;
    FWidth->setVisible(mode == TSizeChoice::Width || mode == TSizeChoice::Fit);
    FBy->setVisible(mode == TSizeChoice::Fit);
    FHeight->setVisible(mode == TSizeChoice::Height || mode == TSizeChoice::Fit);
    FLongEdge->setVisible(mode == TSizeChoice::LongEdge);
    FScale->setVisible(mode == TSizeChoice::Scale);
    // Sizing is off until the switch is on, as the width always was.
    for (QWidget* field :
         {static_cast<QWidget*>(FSizeMode), static_cast<QWidget*>(FWidth), static_cast<QWidget*>(FBy),
          static_cast<QWidget*>(FHeight), static_cast<QWidget*>(FLongEdge), static_cast<QWidget*>(FScale),
          static_cast<QWidget*>(FNoEnlarge)})
        field->setEnabled(choices.UseWidth);
}

void TSettingsPage::showNamePatternProblem(const std::string& pattern) {
    const std::string problem =
        NamePatternProblem(pattern, [](const std::string& key) { return TranslateText(key, std::string()); });
    FNameProblem->setText(QString::fromStdString(problem));
    FSections[static_cast<std::size_t>(TSettingsSection::Names)].Form->setRowVisible(FNameProblem,
                                                                                     !problem.empty());
    // A screen reader hears it with the box.
    FNamePattern->setAccessibleDescription(FNameProblem->text());
}

void TSettingsPage::showOutputTexts() {
    // The width box stands on a row below its caption, which names the switch's row.
    if (const auto* sizeCaption = findChild<QLabel*>(QStringLiteral("LblResize"))) {
        QString name = sizeCaption->text();
        while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char(' '))) name.chop(1);
        FWidth->setAccessibleName(name);
    }
    FUseWidth->setAccessibleName(Translated("크기 바꾸기"));
    FUseWidth->setToolTip(Translated("크기 바꾸기"));
    FSizeMode->setAccessibleName(Translated("크기 방식"));
    FSizeMode->setToolTip(
        Translated("너비, 높이, 긴 변: 비율을 지켜 그 길이에 맞춥니다. 상자에 맞춤: 너비×높이 "
                   "안에 들어가게 합니다. 비율: 백분율로"));
    FHeight->setAccessibleName(Translated(kSizeModes[static_cast<int>(TSizeChoice::Height)]));
    FLongEdge->setAccessibleName(Translated(kSizeModes[static_cast<int>(TSizeChoice::LongEdge)]));
    FScale->setAccessibleName(Translated(kSizeModes[static_cast<int>(TSizeChoice::Scale)]));
    FNoEnlarge->setToolTip(Translated("정한 크기보다 작은 그림은 제 크기를 지킵니다 (모든 방식)"));
    FDpi->setAccessibleName(Translated("문서 해상도 (dpi)"));
    FDpi->setToolTip(
        Translated("PDF와 일러스트레이터 문서의 쪽을 이 해상도로 그립니다 (기본 96). 크기 "
                   "조정은 그 쪽에 적용됩니다"));
    FNamePattern->setToolTip(
        Translated("{name} 원본 이름, {n} 목록의 순번, {date} 찍은 날(EXIF, 없으면 "
                   "수정한 날), {folder} 원본 폴더 이름. 비우면 원본 이름"));
    const QStringList clashTips = {Translated(kNameClashTips[0]), Translated(kNameClashTips[1]),
                                   WithTrash(kNameClashTips[2])};
    for (int rule = 0; rule < clashTips.size(); ++rule)
        FIfExists->setItemData(rule, clashTips[rule], Qt::ToolTipRole);
    FIfExists->setToolTip(clashTips.join(QLatin1Char('\n')));
    FReplaceOriginals->setToolTip(
        WithTrash("원본 옆에 변환된 파일이 생기면 원본은 휴지통(%s, 다른 파일 시스템에서는 그 맨 위의 "
                  ".Trash-UID)으로 갑니다. 실패하면 원본은 남습니다. 원본 파일 폴더에 저장할 때만"));
    FKeepDate->setToolTip(
        Translated("결과 파일마다 원본의 수정 시각을 줍니다 (사진 앱은 이것으로 정렬합니다)"));
    FKeepFolders->setToolTip(
        Translated("끌어다 놓은 폴더의 하위 폴더를 저장 폴더 안에 다시 만들어, 같은 이름의 "
                   "파일도 제 이름을 지킵니다. 한 폴더에 저장할 때만"));
}

}  // namespace ornifex
