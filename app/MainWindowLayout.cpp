// The window's control tree, in Qt layouts: names, captions (catalogue keys, translated at start-up)
// and the sizes the layouts start from.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/ActivityIndicator.h"
#include "app/FileListModel.h"
#include "app/FileListView.h"
#include "app/FlowLayout.h"
#include "app/MainWindow.h"
#include "app/NumberBox.h"
#include "app/StartButton.h"
#include "batch/Jobs.h"
#include "engine/OutputFormats.h"
#include "engine/Text.h"
#include "i18n/CatalogueKeys.h"
#include "i18n/Translate.h"
#include "settings/SettingsKeys.h"
#include "widgets/StyledButton.h"
#include "widgets/StyledToolbar.h"

namespace ornifex {

namespace {

// The least size, at which the window looks as it always has; the list takes whatever is more.
constexpr int kLeastWidth = 429;
constexpr int kLeastHeight = 483;

// The settings page's sections, and the group boxes they stand in: the margins and spacings below
// reproduce where the controls have always been.
constexpr QMargins kPageMargins(8, 6, 2, 6);
constexpr int kGroupSpacing = 6;
constexpr QMargins kOutputMargins(14, 3, 14, 13);
constexpr QMargins kOptionMargins(13, 15, 13, 11);
constexpr int kOptionRowSpacing = 11;
// The captions' column is at least this wide, and this far from the fields.
constexpr int kCaptionColumn = 50;
constexpr int kCaptionToField = 14;
// Between two format radio buttons (or the width switch and its box) in a row, and between two rows.
constexpr int kFormatSpacing = 9;
constexpr int kFormatRowSpacing = 11;

template <typename T>
T* Named(T* object, const char* name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

void Fill(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QString Filled(const QString& pattern, const QString& value) {
    return QString::fromStdString(FillPlaceholder(pattern.toStdString(), value.toStdString()));
}

}  // namespace

void TFrmOrnifex::CreateControls() {
    setObjectName(QStringLiteral("FrmOrnifex"));
    setWindowTitle(QStringLiteral("Ornifex"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(kLeastWidth, kLeastHeight);
    resize(kLeastWidth, kLeastHeight);
    // The settings page keeps the toolkit's own panel colour; everything else is white.
    const QColor panelColour = QApplication::palette().color(QPalette::Window);
    Fill(this, Qt::white);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    PnlHead = Named(new QWidget(this), "PnlHead");
    PnlHead->setFixedHeight(50);
    CreateHeader(PnlHead);
    column->addWidget(PnlHead);

    PnlMain = Named(new QStackedWidget(this), "PnlMain");
    auto* mainMargins = new QVBoxLayout;
    mainMargins->setContentsMargins(3, 3, 3, 3);
    mainMargins->addWidget(PnlMain);
    column->addLayout(mainMargins, 1);

    CreateHomePage();
    CreateSettingsPage();
    Fill(PnlSetting, panelColour);
    PnlMain->addWidget(PnlHome);
    PnlMain->addWidget(PnlSetting);

    ProgressBar = Named(new QProgressBar(this), "ProgressBar");
    ProgressBar->setFixedHeight(17);
    // "12 / 46": how far the batch is, not only a bar.
    ProgressBar->setTextVisible(true);
    ProgressBar->setFormat(QStringLiteral("%v / %m"));
    ProgressBar->setAlignment(Qt::AlignCenter);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->hide();
    column->addWidget(ProgressBar);

    CreateMenus();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kLeastWidth / 2, kLeastHeight / 2));
}

void TFrmOrnifex::CreateHeader(QWidget* parent) {
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    BtnHead = Named(new TStyledToolbar(parent), "BtnHead");
    BtnHead->SetButtonSize(70, 30);
    BtnHead->SetIndent(10);
    BtnHead->SetStyle(QStringLiteral("Morvane"), QStringLiteral("Primary"), QStringLiteral("Header"));
    BtnHead->SetRadius(4);
    BtnHome = BtnHead->AddButton(QStringLiteral("BtnHome"), QStringLiteral("처음화면"));
    BtnConfig = BtnHead->AddButton(QStringLiteral("BtnConfig"), QStringLiteral("환경설정"));
    BtnDonate = BtnHead->AddButton(QStringLiteral("BtnDonate"), QStringLiteral("후원하기"));
    for (TStyledButton* button : {BtnHome, BtnConfig, BtnDonate}) {
        button->SetDrawType(TStyledButtonDrawType::btRoundRect);
        button->SetRadius(4);
        button->setFocusPolicy(Qt::NoFocus);
    }
    BtnDonate->hide();
    BtnHead->SetPressed(BtnHome);
    auto* toolbarMargins = new QVBoxLayout;
    toolbarMargins->setContentsMargins(10, 10, 10, 10);
    toolbarMargins->addWidget(BtnHead);
    row->addLayout(toolbarMargins, 1);

    PnlLogo = Named(new QWidget(parent), "PnlLogo");
    PnlLogo->setFixedWidth(120);
    auto* logoRow = new QHBoxLayout(PnlLogo);
    logoRow->setContentsMargins(3, 0, 5, 0);
    ImgLogo = Named(new QLabel(PnlLogo), "ImgLogo");
    ImgLogo->setCursor(Qt::PointingHandCursor);
    ImgLogo->hide();
    logoRow->addWidget(ImgLogo);
    row->addWidget(PnlLogo);
}

void TFrmOrnifex::CreateHomePage() {
    PnlHome = Named(new QWidget, "PnlHome");
    auto* column = new QVBoxLayout(PnlHome);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);

    FListView = Named(new TFileListView(PnlHome), "ListFile");
    ListFile = FListView;
    FModel = new TFileListModel(ListFile);
    ListFile->setModel(FModel);
    ListFile->setRootIsDecorated(false);
    ListFile->setItemsExpandable(false);
    ListFile->setUniformRowHeights(true);  // keeps a list of a hundred thousand rows smooth
    ListFile->setAllColumnsShowFocus(true);
    ListFile->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListFile->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListFile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListFile->setContextMenuPolicy(Qt::CustomContextMenu);
    ListFile->setTextElideMode(Qt::ElideRight);
    // The status column takes the room left of the three, so longer translations ("Convertir") fit.
    ListFile->header()->setStretchLastSection(true);
    ListFile->header()->setMinimumSectionSize(60);
    ListFile->header()->setSectionsMovable(false);
    ListFile->setColumnWidth(0, 260);
    ListFile->setColumnWidth(1, 60);
    ListFile->setColumnWidth(2, 60);
    column->addWidget(ListFile, 1);

    // The start row: how the last batch went, then the start button at the right.
    PnlMenu = Named(new QWidget(PnlHome), "PnlMenu");
    PnlMenu->setFixedHeight(48);
    auto* menuRow = new QHBoxLayout(PnlMenu);
    menuRow->setContentsMargins(0, 0, 0, 0);
    // In the row the start button already takes, so that no batch changes the window's size.
    LblSummary = Named(new QLabel(PnlMenu), "LblSummary");
    LblSummary->hide();
    menuRow->addWidget(LblSummary);
    menuRow->addStretch(1);
    PnlStart = Named(new QWidget(PnlMenu), "PnlStart");
    auto* startColumn = new QVBoxLayout(PnlStart);
    startColumn->setContentsMargins(0, 8, 0, 5);
    menuRow->addWidget(PnlStart);
    column->addWidget(PnlMenu);

    BtnStart = Named(new TStartButton(PnlStart), "BtnStart");
    BtnStart->SetStyle(QStringLiteral("Morvane"), QStringLiteral("Primary"), QStringLiteral("Outline"));
    BtnStart->SetDrawType(TStyledButtonDrawType::btRoundRect);
    BtnStart->setContextMenuPolicy(Qt::CustomContextMenu);
    BtnStart->SetMenuMark(true);  // idle: the format menu is there
    startColumn->addWidget(BtnStart);

    // Turns at the button's left, beside the stop caption, which is indented to leave it room.
    Indicator = Named(new TActivityIndicator(BtnStart), "Indicator");
    auto* indicatorRow = new QHBoxLayout(BtnStart);
    indicatorRow->setContentsMargins(10, 0, 0, 0);
    indicatorRow->addWidget(Indicator, 0, Qt::AlignLeft | Qt::AlignVCenter);
    indicatorRow->addStretch(1);
}

void TFrmOrnifex::CreateSettingsPage() {
    PnlSetting = Named(new QWidget, "PnlSetting");
    auto* page = new QVBoxLayout(PnlSetting);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // The sections scroll when they hold more than the window shows; the version line stays below.
    auto* scroll = Named(new QScrollArea(PnlSetting), "SettingsScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sections = Named(new QWidget, "SettingsSections");
    auto* groups = new QVBoxLayout(sections);
    groups->setContentsMargins(kPageMargins);
    groups->setSpacing(kGroupSpacing);
    page->addWidget(scroll, 1);

    // Output place.
    GrpOutput = Named(new QGroupBox(QStringLiteral("저장경로"), sections), "GrpOutput");
    auto* places = new QGridLayout(GrpOutput);
    places->setContentsMargins(kOutputMargins);
    places->setHorizontalSpacing(15);
    places->setVerticalSpacing(3);
    ChkPath_1 = Named(new QRadioButton(QStringLiteral("원본 파일 폴더"), GrpOutput), "ChkPath_1");
    ChkPath_2 = Named(new QRadioButton(GrpOutput), "ChkPath_2");
    // Its caption is the chosen folder, which may be longer than any window: it takes the room there is.
    ChkPath_2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    BtnSaveDir = Named(new QToolButton(GrpOutput), "BtnSaveDir");
    BtnSaveDir->setText(QStringLiteral("…"));
    places->addWidget(ChkPath_1, 0, 0, 1, 2, Qt::AlignLeft);
    places->addWidget(ChkPath_2, 1, 0);
    places->addWidget(BtnSaveDir, 1, 1);
    places->setColumnStretch(0, 1);
    groups->addWidget(GrpOutput);

    // The conversion's options, a section a row: format, size, quality, parallel, metadata.
    GrpOption = Named(new QGroupBox(QStringLiteral("변환옵션"), sections), "GrpOption");
    auto* options = new QFormLayout(GrpOption);
    options->setContentsMargins(kOptionMargins);
    options->setHorizontalSpacing(kCaptionToField);
    options->setVerticalSpacing(kOptionRowSpacing);
    options->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    options->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    options->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    options->setRowWrapPolicy(QFormLayout::DontWrapRows);
    const auto caption = [&](const char* name, const char* key) {
        auto* label = Named(new QLabel(QString::fromUtf8(key), GrpOption), name);
        label->setMinimumWidth(kCaptionColumn);
        return label;
    };

    // One radio button for each row of the table, wrapping into further rows when one row cannot hold them.
    Label1 = caption("Label1", "저장형식 :");
    PnlFormat = Named(new QWidget(GrpOption), "PnlFormat");
    auto* formats = new TFlowLayout(kFormatSpacing, kFormatRowSpacing, PnlFormat);
    FormatButtons = new QButtonGroup(this);
    for (std::size_t row = 0; row < std::size(kOutputFormats); ++row) {
        const QString name = OutputFormatName(kOutputFormats[row]);
        auto* radio = new QRadioButton(name, PnlFormat);
        radio->setObjectName(QStringLiteral("Btn") + name);
        formats->addWidget(radio);
        FormatButtons->addButton(radio, static_cast<int>(row));
    }
    options->addRow(Label1, PnlFormat);

    LblResize = caption("LblResize", "크기조정 :");
    auto* size = new QHBoxLayout;
    size->setSpacing(kFormatSpacing);
    ChkWidth = Named(new QCheckBox(QStringLiteral("너비(px)"), GrpOption), "ChkWidth");
    ChkWidth->setFocusPolicy(Qt::ClickFocus);
    EditWidth = Named(new TNumberBox(0, 0, GrpOption), "EditWidth");
    EditWidth->setMinimumWidth(65);
    EditWidth->SetValue(SettingSpec(TSetting::Width).NumberDefault);
    EditWidth->setEnabled(false);
    EditWidth->setFocusPolicy(Qt::ClickFocus);
    size->addWidget(ChkWidth);
    size->addWidget(EditWidth);
    options->addRow(LblResize, size);

    LblQuality = caption("LblQuality", "품질조정 :");
    constexpr TSettingRange kQuality = *SettingSpec(TSetting::Quality).Range;
    EditQuality = Named(new TNumberBox(kQuality.Least, kQuality.Most, GrpOption), "EditQuality");
    EditQuality->setMinimumWidth(54);
    EditQuality->SetValue(SettingSpec(TSetting::Quality).NumberDefault);
    EditQuality->setToolTip(QStringLiteral("손실 압축시 적용"));
    EditQuality->setFocusPolicy(Qt::ClickFocus);
    options->addRow(LblQuality, EditQuality);

    LblJobs = caption("LblJobs", "동시변환 :");
    EditJobs = Named(new QSpinBox(GrpOption), "EditJobs");
    EditJobs->setMinimumWidth(72);
    constexpr TSettingRange kJobs = *SettingSpec(TSetting::Jobs).Range;
    EditJobs->setRange(kJobs.Least, kJobs.Most);
    EditJobs->setFocusPolicy(Qt::ClickFocus);
    options->addRow(LblJobs, EditJobs);

    ChkStrip = Named(new QCheckBox(QStringLiteral("메타데이터 지우기 (EXIF, GPS)"), GrpOption), "ChkStrip");
    ChkStrip->setFocusPolicy(Qt::ClickFocus);
    options->addRow(ChkStrip);
    groups->addWidget(GrpOption);
    groups->addStretch(1);
    scroll->setWidget(sections);

    PnlInfo = Named(new QWidget(PnlSetting), "PnlInfo");
    PnlInfo->setFixedHeight(41);
    auto* info = new QHBoxLayout(PnlInfo);
    info->setContentsMargins(15, 9, 15, 0);
    EditInfo = Named(new QLineEdit(QStringLiteral("Loadiing..."), PnlInfo), "EditInfo");
    EditInfo->setFrame(false);
    EditInfo->setReadOnly(true);
    EditInfo->setFocusPolicy(Qt::ClickFocus);
    EditInfo->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    EditInfo->installEventFilter(this);
    info->addWidget(EditInfo, 0, Qt::AlignTop);
    page->addWidget(PnlInfo);
}

void TFrmOrnifex::ShowTranslatedTexts() {
    // Texts the window walk does not reach: it translates captions and titles only.
    EditJobs->setSpecialValueText(TranslateText(QStringLiteral("자동")));
    EditJobs->setToolTip(TranslateText(QStringLiteral("동시에 변환할 파일 수 (자동: 코어마다 하나)")));
    // Where a photo was taken travels with it: the box says so where the user decides.
    ChkStrip->setToolTip(
        TranslateText(QStringLiteral("사진에는 찍은 곳(GPS)이 담겨 있을 수 있습니다. 켜면 EXIF, XMP, IPTC를 "
                                     "지우고 색 프로필만 남깁니다")));
    // The header buttons stay alike, as wide as the longest caption needs.
    BtnHead->FitButtonsToCaptions(kCaptionMargin);
    // Every caption the start button can show, with what is drawn beside it then: the menu mark
    // while idle, the activity indicator beside the stop caption.
    std::vector<TStartButton::TCaption> captions;
    const QString convertTo = TranslateText(QString::fromUtf8(keys::kConvertTo));
    const QString converted = TranslateText(QString::fromUtf8(keys::kConverted));
    for (const TOutputFormat& format : kOutputFormats) {
        captions.push_back({Filled(convertTo, OutputFormatName(format)), 0, true});
        captions.push_back({Filled(converted, OutputFormatName(format)), 0, false});
    }
    captions.push_back({TranslateText(QString::fromUtf8(keys::kStop)), kStopCaptionIndent, false});
    captions.push_back({TranslateText(QString::fromUtf8(keys::kClose)), 0, false});
    BtnStart->SetCaptions(std::move(captions));
}

void TFrmOrnifex::CreateMenus() {
    PopSave = Named(new QMenu(this), "PopSave");
    for (const TOutputFormat& format : kOutputFormats) {
        const QString name = OutputFormatName(format);
        auto* action = new QAction(name, PopSave);
        action->setObjectName(QStringLiteral("Chk") + name);
        action->setData(name);
        PopSave->addAction(action);
        FormatActions.push_back(action);
    }

    PopList = Named(new QMenu(this), "PopList");
    PopList->setToolTipsVisible(true);
    BtnAddFiles = new QAction(QStringLiteral("파일 추가…"), PopList);
    BtnAddFiles->setObjectName(QStringLiteral("BtnAddFiles"));
    BtnAddFolder = new QAction(QStringLiteral("폴더 추가…"), PopList);
    BtnAddFolder->setObjectName(QStringLiteral("BtnAddFolder"));
    PopList->addAction(BtnAddFiles);
    PopList->addAction(BtnAddFolder);
    PopList->addSeparator();
    BtnDelete = new QAction(QStringLiteral("선택된 목록 삭제"), PopList);
    BtnDelete->setObjectName(QStringLiteral("BtnDelete"));
    BtnDeleteAll = new QAction(QStringLiteral("모든 목록 삭제"), PopList);
    BtnDeleteAll->setObjectName(QStringLiteral("BtnDeleteAll"));
    PopList->addAction(BtnDelete);
    PopList->addAction(BtnDeleteAll);
    // Shown beside the entry; the list itself takes the keys (Ctrl+A is the view's own).
    BtnDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    BtnDelete->setShortcutContext(Qt::WidgetShortcut);
}

}  // namespace ornifex
