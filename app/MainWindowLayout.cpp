// The window's control tree: names, captions (catalogue keys, translated at start-up), sizes.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ActivityIndicator.h"
#include "app/FileListModel.h"
#include "app/FileListView.h"
#include "app/MainWindow.h"
#include "app/NumberBox.h"
#include "batch/Jobs.h"
#include "batch/RowStatus.h"
#include "engine/OutputFormats.h"
#include "engine/Text.h"
#include "i18n/CatalogueKeys.h"
#include "i18n/Translate.h"
#include "settings/SettingsKeys.h"
#include "widgets/StyledButton.h"
#include "widgets/StyledToolbar.h"

namespace ornifex {

namespace {

constexpr int kClientWidth = 429;
constexpr int kClientHeight = 483;
// Rows a little taller than the 96-dpi figures: today's fonts are larger than the old 9-point face.
constexpr int kControlHeight = 20;

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void Fill(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The format radio buttons: the room between two of them, and the least distance from one's start
// to the next one's, as the 96-dpi layout spaced them.
constexpr int kFormatGap = 6;
constexpr int kFormatPitch = 54;
// From one row of options to the next.
constexpr int kOptionRowPitch = 32;
// The options group box as drawn for one row of formats.
constexpr int kOptionGroupHeight = 202;

// Room kept free beside every caption, so that no text touches the edge of its control.
constexpr int kCaptionMargin = 8;
// As ApplyBatchPhase indents the stop caption, beside the activity indicator.

// What the style draws before a radio button's or check box's caption: the indicator and its gap.
int IndicatorRoom(const QAbstractButton* button) {
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    const QStyle* style = button->style();
    return style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr,
                              button) +
           style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing,
                              nullptr, button);
}

// A left-aligned caption's width: what comes before it, the text, and the margin after it.
int TrailingFit(const QWidget* control, const QString& text, int lead) {
    return std::max(control->sizeHint().width(),
                    lead + control->fontMetrics().horizontalAdvance(text) + kCaptionMargin);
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
    // The classic size is the least: the list grows with the window.
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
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
        move(screen->availableGeometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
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
    ImgLogo = Named(new QLabel(PnlLogo), "ImgLogo");
    ImgLogo->setGeometry(3, 0, 112, 50);
    ImgLogo->setCursor(Qt::PointingHandCursor);
    ImgLogo->hide();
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
    // A name's end tells its kind and its number in a series: a long name loses its middle.
    ListFile->setTextElideMode(Qt::ElideMiddle);
    // The name column takes whatever the window gives the list; FitCaptions sizes the status column
    // for its longest word.
    QHeaderView* header = ListFile->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(60);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    ListFile->setColumnWidth(1, 60);
    ListFile->setColumnWidth(2, 60);
    column->addWidget(ListFile, 1);

    PnlMenu = Named(new QWidget(PnlHome), "PnlMenu");
    PnlMenu->setFixedHeight(48);
    auto* menuRow = new QHBoxLayout(PnlMenu);
    menuRow->setContentsMargins(0, 0, 0, 0);
    // In the row the start button already takes, so that no batch changes the window's size.
    LblSummary = Named(new QLabel(PnlMenu), "LblSummary");
    // An automatic batch's choices can take more than one line beside the summary.
    LblSummary->setWordWrap(true);
    LblSummary->hide();
    menuRow->addWidget(LblSummary, 1);
    menuRow->addStretch(0);
    PnlStart = Named(new QWidget(PnlMenu), "PnlStart");
    PnlStart->setFixedSize(120, 48);
    menuRow->addWidget(PnlStart);
    column->addWidget(PnlMenu);

    BtnStart = Named(new TStyledButton(PnlStart), "BtnStart");
    BtnStart->setGeometry(0, 8, 120, 35);
    BtnStart->SetStyle(QStringLiteral("Morvane"), QStringLiteral("Primary"), QStringLiteral("Outline"));
    BtnStart->SetDrawType(TStyledButtonDrawType::btRoundRect);
    BtnStart->setContextMenuPolicy(Qt::CustomContextMenu);

    Indicator = Named(new TActivityIndicator(PnlStart), "Indicator");
    Indicator->move(49, 13);
    Indicator->raise();
}

void TFrmOrnifex::CreateSettingsPage() {
    PnlSetting = Named(new QWidget, "PnlSetting");
    PnlSetting->installEventFilter(this);  // keeps PnlInfo along the page's bottom

    GrpOutput = Named(new QGroupBox(QStringLiteral("저장경로"), PnlSetting), "GrpOutput");
    GrpOutput->setGeometry(8, 6, 413, 83);
    ChkPath_1 = Named(new QRadioButton(QStringLiteral("원본 파일 폴더"), GrpOutput), "ChkPath_1");
    ChkPath_1->setGeometry(17, 23, 300, kControlHeight);
    ChkPath_2 = Named(new QRadioButton(GrpOutput), "ChkPath_2");
    ChkPath_2->setGeometry(17, 47, 336, kControlHeight);
    BtnSaveDir = Named(new QPushButton(QStringLiteral("…"), GrpOutput), "BtnSaveDir");
    BtnSaveDir->setGeometry(376, 46, 20, 21);

    GrpOption = Named(new QGroupBox(QStringLiteral("변환옵션"), PnlSetting), "GrpOption");
    GrpOption->setGeometry(8, 95, 413, kOptionGroupHeight);
    Label1 = Named(new QLabel(QStringLiteral("저장형식 :"), GrpOption), "Label1");
    Label1->setGeometry(16, 36, 62, kControlHeight);
    // One radio button for each row of the table, in a row of their own that FitCaptions widens and,
    // when they are more than one row holds, wraps.
    PnlFormat = Named(new QWidget(GrpOption), "PnlFormat");
    auto* formatRow = new QGridLayout(PnlFormat);
    formatRow->setContentsMargins(0, 0, 0, 0);
    formatRow->setHorizontalSpacing(kFormatGap);
    formatRow->setVerticalSpacing(kOptionRowPitch - kControlHeight);
    FormatButtons = new QButtonGroup(this);
    for (std::size_t row = 0; row < std::size(kOutputFormats); ++row) {
        const QString name = OutputFormatName(kOutputFormats[row]);
        auto* radio = new QRadioButton(name, PnlFormat);
        radio->setObjectName(QStringLiteral("Btn") + name);
        radio->setFixedSize(kFormatPitch - kFormatGap, kControlHeight);
        formatRow->addWidget(radio, 0, static_cast<int>(row));
        FormatButtons->addButton(radio, static_cast<int>(row));
    }
    PnlFormat->setGeometry(80, 35, formatRow->sizeHint().width(), kControlHeight);

    LblResize = Named(new QLabel(QStringLiteral("크기조정 :"), GrpOption), "LblResize");
    LblResize->setGeometry(16, 68, 62, kControlHeight);
    ChkWidth = Named(new QCheckBox(QStringLiteral("너비(px)"), GrpOption), "ChkWidth");
    ChkWidth->setGeometry(80, 67, 72, kControlHeight);
    ChkWidth->setFocusPolicy(Qt::ClickFocus);
    EditWidth = Named(new TNumberBox(0, 0, GrpOption), "EditWidth");
    EditWidth->setGeometry(154, 66, 65, 22);
    EditWidth->SetValue(SettingSpec(TSetting::Width).NumberDefault);
    EditWidth->setEnabled(false);
    EditWidth->setFocusPolicy(Qt::ClickFocus);

    LblQuality = Named(new QLabel(QStringLiteral("품질조정 :"), GrpOption), "LblQuality");
    LblQuality->setGeometry(16, 102, 62, kControlHeight);
    constexpr TSettingRange kQuality = *SettingSpec(TSetting::Quality).Range;
    EditQuality = Named(new TNumberBox(kQuality.Least, kQuality.Most, GrpOption), "EditQuality");
    EditQuality->setGeometry(80, 100, 54, 22);
    EditQuality->SetValue(SettingSpec(TSetting::Quality).NumberDefault);
    EditQuality->setToolTip(QStringLiteral("손실 압축시 적용"));
    EditQuality->setFocusPolicy(Qt::ClickFocus);

    LblJobs = Named(new QLabel(QStringLiteral("동시변환 :"), GrpOption), "LblJobs");
    LblJobs->setGeometry(16, 136, 62, kControlHeight);
    EditJobs = Named(new QSpinBox(GrpOption), "EditJobs");
    EditJobs->setGeometry(80, 134, 72, 22);
    constexpr TSettingRange kJobs = *SettingSpec(TSetting::Jobs).Range;
    EditJobs->setRange(kJobs.Least, kJobs.Most);
    // 0 reads as the word, so the box says what it does; the word is translated with the window.
    EditJobs->setSpecialValueText(TranslateText(QStringLiteral("자동")));
    EditJobs->setFocusPolicy(Qt::ClickFocus);

    ChkStrip = Named(new QCheckBox(QStringLiteral("메타데이터 지우기 (EXIF, GPS)"), GrpOption), "ChkStrip");
    ChkStrip->setGeometry(16, 168, 300, kControlHeight);
    ChkStrip->setFocusPolicy(Qt::ClickFocus);

    PnlInfo = Named(new QWidget(PnlSetting), "PnlInfo");
    PnlInfo->setFixedHeight(41);
    EditInfo = Named(new QLineEdit(QStringLiteral("Loadiing..."), PnlInfo), "EditInfo");
    EditInfo->setGeometry(15, 6, 170, 21);
    EditInfo->setFrame(false);
    EditInfo->setReadOnly(true);
    EditInfo->setFocusPolicy(Qt::ClickFocus);
    EditInfo->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    EditInfo->installEventFilter(this);
}

// More formats than the row was drawn for first close up their gaps, then wrap into further rows;
// the options below move down with them and the group box grows, so nothing leaves it.
void TFrmOrnifex::PlaceFormatButtons(int x, int formatsWidth) {
    auto* grid = static_cast<QGridLayout*>(PnlFormat->layout());
    const QList<QAbstractButton*> buttons = FormatButtons->buttons();
    const int count = static_cast<int>(buttons.size());
    const int room = GrpOption->width() - kFormatGap - x;
    int perRow = count;
    int spacing = kFormatGap;
    if (count > 1 && formatsWidth + (count - 1) * kFormatGap > room) {
        if (formatsWidth <= room) {
            spacing = (room - formatsWidth) / (count - 1);
        } else {
            int widest = 0;
            for (const QAbstractButton* radio : buttons) widest = std::max(widest, radio->width());
            perRow = std::max(1, (room + spacing) / (widest + spacing));
        }
    }
    grid->setHorizontalSpacing(spacing);
    for (int i = 0; i < count; ++i) {
        grid->removeWidget(buttons[i]);
        grid->addWidget(buttons[i], i / perRow, i % perRow);
    }
    const int rows = (count + perRow - 1) / perRow;
    const int extra = (rows - 1) * kOptionRowPitch;
    const int height = kControlHeight + extra;
    // How far earlier rows moved them: the box has grown by as much.
    const int moved = GrpOption->height() - kOptionGroupHeight;
    for (QWidget* control : GrpOption->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->y() > PnlFormat->y()) control->move(control->x(), control->y() + extra - moved);
    GrpOption->resize(GrpOption->width(), kOptionGroupHeight + extra);
    PnlFormat->setGeometry(x, PnlFormat->y(), grid->sizeHint().width(), height);
}

void TFrmOrnifex::FitCaptions() {
    // Translated captions differ in length: widen what needs it and move its neighbours along,
    // never closer than the 96-dpi layout put them.
    constexpr int kGap = 6;
    int labelWidth = 56;
    for (QLabel* label : {Label1, LblResize, LblQuality, LblJobs})
        labelWidth = std::max(labelWidth, TrailingFit(label, label->text(), 0));
    for (QLabel* label : {Label1, LblResize, LblQuality, LblJobs}) label->resize(labelWidth, label->height());
    const int shift = std::max(0, 16 + labelWidth + kGap - 80);

    // The format names are no words to translate, but the style's indicator and font vary.
    int formatsWidth = 0;
    for (QAbstractButton* radio : FormatButtons->buttons()) {
        radio->setFixedWidth(
            std::max(kFormatPitch - kFormatGap, TrailingFit(radio, radio->text(), IndicatorRoom(radio))));
        formatsWidth += radio->width();
    }
    PlaceFormatButtons(80 + shift, formatsWidth);
    // Laid out at once, not when the page is first shown: the row is read and measured before that.
    PnlFormat->layout()->activate();
    ChkWidth->setGeometry(80 + shift, ChkWidth->y(),
                          TrailingFit(ChkWidth, ChkWidth->text(), IndicatorRoom(ChkWidth)),
                          ChkWidth->height());
    EditWidth->move(std::max(154 + shift, ChkWidth->x() + ChkWidth->width() + kGap), EditWidth->y());
    EditQuality->move(80 + shift, EditQuality->y());
    EditJobs->setSpecialValueText(TranslateText(QStringLiteral("자동")));
    EditJobs->setToolTip(TranslateText(QStringLiteral("동시에 변환할 파일 수 (자동: 코어마다 하나)")));
    EditJobs->resize(std::max(72, EditJobs->sizeHint().width()), EditJobs->height());
    EditJobs->move(80 + shift, EditJobs->y());
    ChkStrip->resize(TrailingFit(ChkStrip, ChkStrip->text(), IndicatorRoom(ChkStrip)), ChkStrip->height());
    // Where a photo was taken travels with it: the box says so where the user decides.
    ChkStrip->setToolTip(
        TranslateText(QStringLiteral("사진에는 찍은 곳(GPS)이 담겨 있을 수 있습니다. 켜면 EXIF, XMP, IPTC를 "
                                     "지우고 색 프로필만 남깁니다")));
    ChkPath_1->resize(std::max(118, TrailingFit(ChkPath_1, ChkPath_1->text(), IndicatorRoom(ChkPath_1))),
                      ChkPath_1->height());
    // Grows leftwards, keeping its right edge where the group box's layout put it.
    const int saveDirWidth =
        std::max(BtnSaveDir->width(),
                 BtnSaveDir->fontMetrics().horizontalAdvance(BtnSaveDir->text()) + 2 * kCaptionMargin);
    BtnSaveDir->setGeometry(BtnSaveDir->geometry().right() + 1 - saveDirWidth, BtnSaveDir->y(), saveDirWidth,
                            BtnSaveDir->height());

    // The header buttons stay alike, as wide as the longest caption needs.
    QSize headSize = BtnHead->ButtonSize();
    for (TStyledButton* button : BtnHead->Buttons())
        headSize.setWidth(
            std::max(headSize.width(), button->WidthToFit(button->text(), kCaptionMargin, 0, false)));
    BtnHead->SetButtonSize(headSize.width(), headSize.height());

    // The start button's caption changes with the format and the batch: it takes the width the
    // longest of them needs, each with what is drawn beside it then (the menu mark while idle, the
    // activity indicator beside the stop caption).
    BtnStart->SetMenuMark(true);
    int startWidth = BtnStart->width();
    const auto fit = [&](const QString& caption, int indent, bool menuMark) {
        startWidth = std::max(startWidth, BtnStart->WidthToFit(caption, kCaptionMargin, indent, menuMark));
    };
    const QString convertTo = TranslateText(QString::fromUtf8(keys::kConvertTo));
    const QString converted = TranslateText(QString::fromUtf8(keys::kConverted));
    for (const TOutputFormat& format : kOutputFormats) {
        fit(Filled(convertTo, OutputFormatName(format)), 0, true);
        fit(Filled(converted, OutputFormatName(format)), 0, false);
    }
    fit(TranslateText(QString::fromUtf8(keys::kStop)), kStopCaptionIndent, false);
    fit(TranslateText(QString::fromUtf8(keys::kClose)), 0, false);
    // The row's stretch is left of the panel, so the button grows leftwards.
    PnlStart->setFixedWidth(std::max(PnlStart->width(), startWidth));
    BtnStart->resize(startWidth, BtnStart->height());

    // No status is cut: the column is as wide as its longest word and its caption need.
    int statusWidth = std::max(ListFile->columnWidth(2), ListFile->header()->sectionSizeHint(2));
    for (TRowStatus status : {TRowStatus::Ready, TRowStatus::Converting, TRowStatus::Success,
                              TRowStatus::Fail, TRowStatus::Stopped})
        statusWidth = std::max(statusWidth, ListFile->fontMetrics().horizontalAdvance(
                                                TranslateText(QString::fromUtf8(RowStatusKey(status)))) +
                                                2 * kCaptionMargin);
    ListFile->setColumnWidth(2, statusWidth);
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
