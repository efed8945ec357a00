#include "app/SettingsPage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/FlowLayout.h"
#include "app/NumberBox.h"
#include "app/PresetBar.h"
#include "app/SettingsPageParts.h"
#include "engine/OutputFormats.h"
#include "engine/OutputSupport.h"
#include "engine/Text.h"
#include "i18n/Translate.h"

namespace ornifex {

using namespace settings_page;

namespace {

// The margins and spacings below put every control where it has always been at the least size.
constexpr QMargins kPageMargins(8, 6, 2, 6);
constexpr int kGroupSpacing = 6;
constexpr QMargins kOutputMargins(14, 3, 14, 13);
constexpr int kOutputRowSpacing = 3;
constexpr int kFolderToButton = 15;
constexpr QMargins kOptionMargins(13, 15, 13, 11);
constexpr int kOptionRowSpacing = 11;
// The captions' column is this far from the fields.
constexpr int kCaptionToField = 14;
// Between two rows of format radio buttons.
constexpr int kFormatRowSpacing = 11;

// Sections without a caption: their rows take the whole width.
bool Spans(TSettingsSection section) {
    return section == TSettingsSection::OutputPlace || section == TSettingsSection::Metadata;
}

std::size_t Index(TSettingsSection section) { return static_cast<std::size_t>(section); }

QString OutputFormatName(const TOutputFormat& format) {
    return QString::fromLatin1(format.Name.data(), static_cast<qsizetype>(format.Name.size()));
}

}  // namespace

QFormLayout* settings_page::CaptionedForm(QWidget* box) {
    auto* form = new QFormLayout(box);
    form->setContentsMargins(kOptionMargins);
    form->setHorizontalSpacing(kCaptionToField);
    form->setVerticalSpacing(kOptionRowSpacing);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    return form;
}

TSettingsPage::TSettingsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PnlSetting"));
    // A panel in the window colour, its texts in the window's text colour.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* scroll = Named(new QScrollArea(this), "SettingsScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No Tab stop of its own: it scrolls to whichever control the Tab key reaches.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* sections = Named(new QWidget, "SettingsSections");
    auto* groups = new QVBoxLayout(sections);
    groups->setContentsMargins(kPageMargins);
    groups->setSpacing(kGroupSpacing);
    // The presets stay in sight above whatever scrolls: choosing one changes every section.
    FPresetBar = new TPresetBar(this);
    page->addWidget(FPresetBar);
    page->addWidget(scroll, 1);

    // Where the outputs go.
    auto* outputBox = Named(new QGroupBox(QStringLiteral("저장경로"), sections), "GrpOutput");
    auto* places = new QFormLayout(outputBox);
    places->setContentsMargins(kOutputMargins);
    places->setVerticalSpacing(kOutputRowSpacing);
    places->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    FSections[Index(TSettingsSection::OutputPlace)] = {places, 0};
    FBesideSources = Named(new QRadioButton(QStringLiteral("원본 파일 폴더"), outputBox), "ChkPath_1");
    // Its caption is the chosen folder, which may be longer than any window: it takes the room there is.
    FInChosenFolder = Named(new QRadioButton(outputBox), "ChkPath_2");
    FInChosenFolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* chooseFolder = Named(new QToolButton(outputBox), "BtnSaveDir");
    chooseFolder->setText(QStringLiteral("…"));
    FChooseFolder = chooseFolder;
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(kFolderToButton);
    folderRow->addWidget(FInChosenFolder, 1);
    folderRow->addWidget(FChooseFolder);
    addRow(TSettingsSection::OutputPlace, FBesideSources);
    addRow(TSettingsSection::OutputPlace, folderRow);
    buildKeepFoldersRow(outputBox);
    groups->addWidget(outputBox);

    // The conversion's options.
    auto* optionBox = Named(new QGroupBox(QStringLiteral("변환옵션"), sections), "GrpOption");
    QFormLayout* options = CaptionedForm(optionBox);
    const auto caption = [&](const char* name, const char* key) { return Caption(optionBox, name, key); };
    for (TSettingsSection section :
         {TSettingsSection::Format, TSettingsSection::Size, TSettingsSection::Quality,
          TSettingsSection::Parallel, TSettingsSection::Metadata})
        FSections[Index(section)] = {options, 0};

    // One radio button for each row of the table, wrapping into further rows when one row cannot hold them.
    auto* formatRow = Named(new QWidget(optionBox), "PnlFormat");
    auto* formats = new TFlowLayout(kFieldSpacing, kFormatRowSpacing, formatRow);
    FFormats = new QButtonGroup(this);
    for (std::size_t row = 0; row < std::size(kOutputFormats); ++row) {
        const QString name = OutputFormatName(kOutputFormats[row]);
        auto* radio = new QRadioButton(name, formatRow);
        radio->setObjectName(QStringLiteral("Btn") + name);
        // A format this machine cannot write is shown, but cannot be chosen; its tooltip says why.
        radio->setEnabled(CanWrite(kOutputFormats[row]));
        formats->addWidget(radio);
        FFormats->addButton(radio, static_cast<int>(row));
    }
    addCaptionedRow(TSettingsSection::Format, caption("Label1", "저장형식 :"), formatRow);
    // The form does not ask a wrapping row for its height in a scrolling page: the row tells it
    // as its least height whenever its width changes.
    FFormatRow = formatRow;
    formatRow->installEventFilter(this);

    buildSizeRows(optionBox);

    constexpr TSettingRange kQualityRange = *SettingSpec(TSetting::Quality).Range;
    FQuality = Named(new TNumberBox(kQualityRange.Least, kQualityRange.Most, optionBox), "EditQuality");
    FQuality->setMinimumWidth(54);
    QLabel* qualityCaption = caption("LblQuality", "품질조정 :");
    qualityCaption->setBuddy(FQuality);
    addCaptionedRow(TSettingsSection::Quality, qualityCaption, FQuality);

    FJobs = Named(new QSpinBox(optionBox), "EditJobs");
    FJobs->setMinimumWidth(72);
    constexpr TSettingRange kJobsRange = *SettingSpec(TSetting::Jobs).Range;
    FJobs->setRange(kJobsRange.Least, kJobsRange.Most);
    QLabel* jobsCaption = caption("LblJobs", "동시변환 :");
    jobsCaption->setBuddy(FJobs);
    addCaptionedRow(TSettingsSection::Parallel, jobsCaption, FJobs);

    FStripMetadata =
        Named(new QCheckBox(QStringLiteral("메타데이터 지우기 (EXIF, GPS)"), optionBox), "ChkStrip");
    addRow(TSettingsSection::Metadata, FStripMetadata);
    groups->addWidget(optionBox);
    groups->addWidget(buildNameRows(sections));
    groups->addStretch(1);
    scroll->setWidget(sections);

    // The version line, along the page's bottom below whatever scrolls.
    auto* infoStrip = Named(new QWidget(this), "PnlInfo");
    infoStrip->setFixedHeight(41);
    auto* info = new QHBoxLayout(infoStrip);
    info->setContentsMargins(15, 9, 15, 0);
    FVersion = Named(new QLineEdit(QStringLiteral("Loadiing..."), infoStrip), "EditInfo");
    FVersion->setFrame(false);
    FVersion->setReadOnly(true);
    // Out of the Tab order: a click leaves no caret in it either. A screen reader reads it as it reads the
    // page.
    FVersion->setFocusPolicy(Qt::ClickFocus);
    // On the panel, in the panel's text colour: a line edit's own is the colour for its base.
    FVersion->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; color: palette(window-text); }"));
    FVersion->installEventFilter(this);
    info->addWidget(FVersion, 0, Qt::AlignTop);
    page->addWidget(infoStrip);

    connect(FBesideSources, &QRadioButton::clicked, this,
            [this] { emit outputPlaceChosen(TOutputPlace::BesideSources); });
    connect(FInChosenFolder, &QRadioButton::clicked, this,
            [this] { emit outputPlaceChosen(TOutputPlace::ChosenFolder); });
    connect(FChooseFolder, &QAbstractButton::clicked, this, &TSettingsPage::outputFolderRequested);
    connect(FFormats, &QButtonGroup::idClicked, this,
            [this](int row) { emit formatChosen(kOutputFormats[static_cast<std::size_t>(row)]); });
    connect(FUseWidth, &QCheckBox::clicked, this, &TSettingsPage::useWidthChosen);
    connect(FWidth, &TNumberBox::Changed, this, [this] { emit widthTyped(FWidth->Value()); });
    connect(FQuality, &TNumberBox::Changed, this, [this] { emit qualityTyped(FQuality->Value()); });
    connect(FJobs, &QSpinBox::valueChanged, this, &TSettingsPage::jobsChosen);
    connect(FStripMetadata, &QCheckBox::clicked, this, &TSettingsPage::stripMetadataChosen);
    connectOutputChoices();
}

int TSettingsPage::takeRow(TSettingsSection section) {
    // The sections stand in their order: the new row follows every row of its form up to its own.
    QFormLayout* form = FSections[Index(section)].Form;
    int row = 0;
    for (std::size_t i = 0; i <= Index(section); ++i)
        if (FSections[i].Form == form) row += FSections[i].Rows;
    ++FSections[Index(section)].Rows;
    return row;
}

void TSettingsPage::addCaptionedRow(TSettingsSection section, QLabel* caption, QWidget* field) {
    FSections[Index(section)].Form->insertRow(takeRow(section), caption, field);
}

void TSettingsPage::addCaptionedRow(TSettingsSection section, QLabel* caption, QLayout* field) {
    FSections[Index(section)].Form->insertRow(takeRow(section), caption, field);
}

template <typename Row>
void TSettingsPage::insertRow(TSettingsSection section, Row* row) {
    QFormLayout* form = FSections[Index(section)].Form;
    const int at = takeRow(section);
    if (Spans(section))
        form->insertRow(at, row);
    else
        form->insertRow(at, static_cast<QWidget*>(nullptr), row);
}

void TSettingsPage::addRow(TSettingsSection section, QWidget* row) { insertRow(section, row); }

void TSettingsPage::addRow(TSettingsSection section, QLayout* row) { insertRow(section, row); }

void TSettingsPage::showValue(const TWindowChoices& choices, TWindowValue value) {
    switch (value) {
        case TWindowValue::Format:
            FFormats->button(static_cast<int>(choices.Format - kOutputFormats))->setChecked(true);
            break;
        case TWindowValue::Place:
            (choices.Place == TOutputPlace::ChosenFolder ? FInChosenFolder : FBesideSources)
                ->setChecked(true);
            showOutputValue(choices, value);
            break;
        case TWindowValue::ChosenFolder:
            FInChosenFolder->setText(QString::fromStdString(choices.ChosenFolder));
            break;
        case TWindowValue::UseWidth:
            FUseWidth->setChecked(choices.UseWidth);
            showSizeFields(choices);
            break;
        case TWindowValue::Width:
            ShowNumber(FWidth, choices.Width);
            break;
        case TWindowValue::Quality:
            ShowNumber(FQuality, choices.Quality);
            break;
        case TWindowValue::Jobs:
            if (FJobs->value() != choices.Jobs) {
                const QSignalBlocker block(FJobs);
                FJobs->setValue(choices.Jobs);
            }
            break;
        case TWindowValue::StripMetadata:
            FStripMetadata->setChecked(choices.StripMetadata);
            break;
        case TWindowValue::AutoMode:
            break;
        default:
            showOutputValue(choices, value);
            break;
    }
}

QString UnwritableReason(const TOutputFormat& format) {
    const std::string missing = MissingEncoderText(format);
    if (missing.empty()) return {};
    return QString::fromStdString(
        FillPlaceholder(TranslateText(QString::fromUtf8(kUnwritableKey)).toStdString(), missing));
}

void TSettingsPage::showVersion(const QString& text) { FVersion->setText(text); }

void TSettingsPage::showTranslatedTexts() {
    FPresetBar->showTranslatedTexts();
    FQuality->setToolTip(TranslateText(QStringLiteral("손실 압축시 적용")));
    for (std::size_t row = 0; row < std::size(kOutputFormats); ++row)
        FFormats->button(static_cast<int>(row))->setToolTip(UnwritableReason(kOutputFormats[row]));
    // The button's caption is only "…": its name says what it does, as the dialog's title does.
    FChooseFolder->setAccessibleName(TranslateText(QStringLiteral("폴더 선택")));
    FVersion->setAccessibleName(TranslateText(QStringLiteral("버전")));
    // 0 reads as the word, so the box says what it does.
    FJobs->setSpecialValueText(TranslateText(QStringLiteral("자동")));
    FJobs->setToolTip(TranslateText(QStringLiteral("동시에 변환할 파일 수 (자동: 코어마다 하나)")));
    // Where a photo was taken travels with it: the box says so where the user decides.
    FStripMetadata->setToolTip(
        TranslateText(QStringLiteral("사진에는 찍은 곳(GPS)이 담겨 있을 수 있습니다. 켜면 EXIF, XMP, IPTC를 "
                                     "지우고 색 프로필만 남깁니다")));
    showOutputTexts();
}

bool TSettingsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FFormatRow && event->type() == QEvent::Resize) {
        const int height = FFormatRow->layout()->heightForWidth(FFormatRow->width());
        if (FFormatRow->minimumHeight() != height) FFormatRow->setMinimumHeight(height);
    }
    // Clicking the version line leaves no caret in it: nothing keeps the focus.
    if (watched == FVersion && event->type() == QEvent::MouseButtonRelease) {
        if (QWidget* focused = QApplication::focusWidget(); focused && window()->isAncestorOf(focused))
            focused->clearFocus();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ornifex
