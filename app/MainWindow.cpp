#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/DragFile.h"
#include "app/FileListModel.h"
#include "app/FileListView.h"
#include "app/HomePage.h"
#include "app/RowPreview.h"
#include "app/SettingsPage.h"
#include "app/StartButton.h"
#include "app/StatusLine.h"
#include "appcore/AppliedChoices.h"
#include "appcore/ProgramArguments.h"
#include "appearance/Theme.h"
#include "engine/ConversionPaths.h"
#include "engine/FileFormat.h"
#include "engine/OutputFormats.h"
#include "engine/OutputNames.h"
#include "engine/OutputSupport.h"
#include "engine/SizeMode.h"
#include "engine/SpecialFolders.h"
#include "engine/Text.h"
#include "i18n/CatalogueKeys.h"
#include "i18n/Translate.h"
#include "presets/PresetFile.h"
#include "service/Update.h"
#include "service/UpdateServiceClient.h"
#include "settings/Config.h"
#include "settings/SettingsKeys.h"
#include "sources/FileIntake.h"
#include "thumbnails/ThumbnailLoader.h"
#include "widgets/StyledButton.h"
#include "widgets/StyledToolbar.h"

namespace ornifex {

namespace {

const char* const kEmptyHint = "이미지나 폴더를 여기에 끌어다 놓으세요";
const char* const kLeftOut = "%s개 파일은 이미지가 아니어서 빠졌습니다";
const char* const kListOnly = "목록에서만 지웁니다. 파일은 그대로 남습니다";
const char* const kAddFilesTitle = "파일 추가";
const char* const kAddFolderTitle = "폴더 추가";
const char* const kStopAndClose = "변환을 중지하고 닫을까요?";
const char* const kFileListName = "파일 목록";
const char* const kNoSuchPreset = "%s 프리셋이 없습니다";
// How long a note on a drop stays in the status line.
constexpr int kLeftOutShownMs = 6000;

// The least size, at which the window looks as it always has; the list takes whatever is more.
constexpr QSize kLeastSize(429, 483);

std::string TranslateKey(const std::string& key) { return TranslateText(key, std::string()); }

QString Filled(const QString& pattern, const QString& value) {
    return QString::fromStdString(FillPlaceholder(pattern.toStdString(), value.toStdString()));
}

}  // namespace

QString OutputFormatName(const TOutputFormat& format) {
    return QString::fromLatin1(format.Name.data(), static_cast<qsizetype>(format.Name.size()));
}

TMainWindow::TMainWindow(const std::vector<std::string>& arguments, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmOrnifex"));
    setWindowTitle(QStringLiteral("Ornifex"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(kLeastSize);
    resize(kLeastSize);
    // The window's ground is the palette's base, white in a light one: its texts take the base's
    // text colour. The settings page is a panel, in the window colour.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("PnlMain"));
    auto* pageMargins = new QVBoxLayout;
    pageMargins->setContentsMargins(3, 3, 3, 3);
    pageMargins->addWidget(FPages);
    column->addLayout(pageMargins, 1);
    FHome = new THomePage;
    FSettings = new TSettingsPage;
    FPages->addWidget(FHome);
    FPages->addWidget(FSettings);

    FProgress = new QProgressBar(this);
    FProgress->setObjectName(QStringLiteral("ProgressBar"));
    FProgress->setFixedHeight(17);
    // "12 / 46": how far the batch is, not only a bar.
    FProgress->setTextVisible(true);
    FProgress->setFormat(QStringLiteral("%v / %m"));
    FProgress->setAlignment(Qt::AlignCenter);
    FProgress->setRange(0, 100);
    FProgress->setValue(0);
    FProgress->hide();
    column->addWidget(FProgress);

    buildMenus();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    FRunner =
        std::make_unique<TBatchRunner>(static_cast<IRowSource&>(*this), static_cast<IBatchView&>(*this),
                                       static_cast<IStepExecutor&>(*this), EngineConverters(), TranslateKey);
    connectControls();
    startUp(arguments);
}

TMainWindow::~TMainWindow() {
    FRunner.reset();
    FDropTarget.reset();
}

QWidget* TMainWindow::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("PnlHead"));
    header->setFixedHeight(50);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    FHeader = new TStyledToolbar(header);
    FHeader->setObjectName(QStringLiteral("BtnHead"));
    FHeader->SetButtonSize(70, 30);
    FHeader->SetIndent(10);
    FHeader->SetStyle(QStringLiteral("Morvane"), QStringLiteral("Primary"), QStringLiteral("Header"));
    FHeader->SetRadius(4);
    FHomeButton = FHeader->AddButton(QStringLiteral("BtnHome"), QStringLiteral("처음화면"));
    FSettingsButton = FHeader->AddButton(QStringLiteral("BtnConfig"), QStringLiteral("환경설정"));
    FDonateButton = FHeader->AddButton(QStringLiteral("BtnDonate"), QStringLiteral("후원하기"));
    for (TStyledButton* button : {FHomeButton, FSettingsButton, FDonateButton}) {
        button->SetDrawType(TStyledButtonDrawType::btRoundRect);
        button->SetRadius(4);
    }
    FDonateButton->hide();
    for (TStyledButton* button : {FHomeButton, FSettingsButton, FDonateButton})
        button->SetBackdrop(Qt::white);
    // The page buttons: the current page's is checked, for a screen reader too. Each is a Tab stop
    // (no button group, which would make them one); a click leaves the focus where it was, as a
    // toolbar's does.
    for (TStyledButton* button : {FHomeButton, FSettingsButton}) {
        button->setCheckable(true);
        button->setFocusPolicy(Qt::TabFocus);
    }
    FHomeButton->setChecked(true);
    FHeader->SetPressed(FHomeButton);
    auto* toolbarMargins = new QVBoxLayout;
    toolbarMargins->setContentsMargins(10, 10, 10, 10);
    toolbarMargins->addWidget(FHeader);
    row->addLayout(toolbarMargins, 1);

    // The maker's logo, hidden: nothing shows it.
    auto* logoPanel = new QWidget(header);
    logoPanel->setObjectName(QStringLiteral("PnlLogo"));
    logoPanel->setFixedWidth(120);
    auto* logoRow = new QHBoxLayout(logoPanel);
    logoRow->setContentsMargins(3, 0, 5, 0);
    auto* logo = new QLabel(logoPanel);
    logo->setObjectName(QStringLiteral("ImgLogo"));
    logo->setCursor(Qt::PointingHandCursor);
    logo->hide();
    logoRow->addWidget(logo);
    row->addWidget(logoPanel);
    return header;
}

void TMainWindow::buildMenus() {
    FFormatMenu = new QMenu(this);
    FFormatMenu->setObjectName(QStringLiteral("PopSave"));
    FFormatMenu->setToolTipsVisible(true);
    for (const TOutputFormat& format : kOutputFormats) {
        const QString name = OutputFormatName(format);
        auto* entry = new QAction(name, FFormatMenu);
        entry->setObjectName(QStringLiteral("Chk") + name);
        // The entry stands for its data, whatever its caption says.
        entry->setData(name);
        entry->setEnabled(CanWrite(format));
        FFormatMenu->addAction(entry);
    }

    FListMenu = new QMenu(this);
    FListMenu->setObjectName(QStringLiteral("PopList"));
    FListMenu->setToolTipsVisible(true);
    const auto entry = [this](const char* name, const char* caption) {
        auto* action = new QAction(QString::fromUtf8(caption), FListMenu);
        action->setObjectName(QString::fromLatin1(name));
        FListMenu->addAction(action);
        return action;
    };
    FAddFiles = entry("BtnAddFiles", "파일 추가…");
    FAddFolder = entry("BtnAddFolder", "폴더 추가…");
    FListMenu->addSeparator();
    FRemoveSelected = entry("BtnDelete", "선택된 목록 삭제");
    FRemoveAll = entry("BtnDeleteAll", "모든 목록 삭제");
    // Shown beside the entry; the list itself takes the keys (Ctrl+A is the view's own).
    FRemoveSelected->setShortcut(QKeySequence(Qt::Key_Delete));
    FRemoveSelected->setShortcutContext(Qt::WidgetShortcut);
}

void TMainWindow::connectControls() {
    TStartButton* start = FHome->startButton();
    connect(start, &QPushButton::clicked, this, &TMainWindow::startStopOrClose);
    connect(start, &QWidget::customContextMenuRequested, this,
            [this, start](const QPoint& at) { openFormatMenu(start->mapToGlobal(at)); });
    // A press on the mark drops the menu as a split button does; the keys for a menu do the same.
    connect(start, &TStyledButton::MenuRequested, this, [this] { openFormatMenu(formatMenuBelowStart()); });
    start->installEventFilter(this);
    connect(FHomeButton, &QPushButton::clicked, this, [this] { showPage(TPage::Home); });
    connect(FSettingsButton, &QPushButton::clicked, this, [this] { showPage(TPage::Settings); });
    for (QAction* entry : FFormatMenu->actions()) {
        connect(entry, &QAction::triggered, this, [this, entry] {
            if (const TOutputFormat* format = FindOutputFormat(entry->data().toString().toStdString()))
                chooseFormat(*format);
        });
    }

    FState.OnChange([this](TWindowValue value) {
        showValue(value);
        showPreview();
    });
    connect(FSettings, &TSettingsPage::formatChosen, this, &TMainWindow::chooseFormat);
    connect(FSettings, &TSettingsPage::outputPlaceChosen, this,
            [this](TOutputPlace place) { FState.ChooseOutputPlace(place); });
    connect(FSettings, &TSettingsPage::outputFolderRequested, this, &TMainWindow::chooseOutputFolder);
    connect(FSettings, &TSettingsPage::useWidthChosen, this, [this](bool use) { FState.SetUseWidth(use); });
    connect(FSettings, &TSettingsPage::widthTyped, this, [this](int width) { FState.SetWidth(width); });
    connect(FSettings, &TSettingsPage::qualityTyped, this,
            [this](int quality) { FState.SetQuality(quality); });
    connect(FSettings, &TSettingsPage::jobsChosen, this, [this](int jobs) { FState.SetJobs(jobs); });
    connect(FSettings, &TSettingsPage::stripMetadataChosen, this,
            [this](bool strip) { FState.SetStripMetadata(strip); });
    connectOutputChoices();

    TFileListView* list = FHome->fileList();
    connect(FAddFiles, &QAction::triggered, this, &TMainWindow::addFiles);
    connect(FAddFolder, &QAction::triggered, this, &TMainWindow::addFolder);
    connect(FRemoveSelected, &QAction::triggered, this, &TMainWindow::removeSelectedRows);
    connect(FRemoveAll, &QAction::triggered, this, &TMainWindow::removeAllRows);
    connect(list, &TFileListView::RemoveRequested, this, &TMainWindow::removeSelectedRows);
    connect(list, &TFileListView::MenuRequested, this, [this](const QPoint& at) { FListMenu->popup(at); });
    // The status line tells why the row at the cursor failed, while it is selected.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, &TMainWindow::showRowReason);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainWindow::showRowReason);
    connect(FHome->fileModel(), &QAbstractItemModel::dataChanged, this, &TMainWindow::showRowReason);
    connect(FHome->fileModel(), &QAbstractItemModel::modelReset, this, &TMainWindow::showRowReason);
    connect(FHome->fileModel(), &QAbstractItemModel::rowsRemoved, this, &TMainWindow::showRowReason);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, &TMainWindow::showPreview);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TMainWindow::showPreview);
    connect(FHome->fileModel(), &QAbstractItemModel::dataChanged, this, &TMainWindow::showPreview);
    connect(FHome->fileModel(), &QAbstractItemModel::modelReset, this, &TMainWindow::showPreview);
    connect(FHome->fileModel(), &QAbstractItemModel::rowsRemoved, this, &TMainWindow::showPreview);
    connect(FHome->fileModel(), &QAbstractItemModel::layoutChanged, this, &TMainWindow::showPreview);
    connect(&FHome->fileModel()->Loader(), &TThumbnailLoader::previewLoaded, this,
            [this](const QString& path, const QImage& picture, const QString& profile) {
                if (path != FPreviewPath) return;
                FPreviewPicture = picture;
                FPreviewProfile = profile;
                FHome->preview()->ShowPicture(picture, profile);
            });
    connect(list, &TFileListView::SortRequested, this, &TMainWindow::sortRows);

    // The keys: the pages in turn, files to add, a batch to stop.
    for (const QKeySequence& keys :
         {QKeySequence(QKeySequence::NextChild), QKeySequence(QKeySequence::PreviousChild),
          QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &TMainWindow::showOtherPage);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &TMainWindow::stop);
    FAddFiles->setShortcut(QKeySequence::Open);
    FAddFiles->setShortcutContext(Qt::WindowShortcut);
    addAction(FAddFiles);
}

void TMainWindow::connectOutputChoices() {
    TWindowState& state = FState;
    connect(FSettings, &TSettingsPage::sizeModeChosen, this,
            [&state](TSizeChoice mode) { state.SetSizeMode(mode); });
    connect(FSettings, &TSettingsPage::heightTyped, this, [&state](int height) { state.SetHeight(height); });
    connect(FSettings, &TSettingsPage::longEdgeTyped, this,
            [&state](int pixels) { state.SetLongEdge(pixels); });
    connect(FSettings, &TSettingsPage::scaleTyped, this, [&state](int percent) { state.SetScale(percent); });
    connect(FSettings, &TSettingsPage::noEnlargeChosen, this,
            [&state](bool keep) { state.SetNoEnlarge(keep); });
    connect(FSettings, &TSettingsPage::dpiTyped, this, [&state](int dpi) { state.SetDpi(dpi); });
    connect(FSettings, &TSettingsPage::namePatternTyped, this,
            [&state](const std::string& pattern) { state.SetNamePattern(pattern); });
    connect(FSettings, &TSettingsPage::ifExistsChosen, this,
            [&state](TNameClash rule) { state.SetIfExists(rule); });
    connect(FSettings, &TSettingsPage::replaceOriginalsChosen, this,
            [&state](bool replace) { state.SetReplaceOriginals(replace); });
    connect(FSettings, &TSettingsPage::keepDateChosen, this,
            [&state](bool keep) { state.SetKeepDate(keep); });
    connect(FSettings, &TSettingsPage::keepFoldersChosen, this,
            [&state](bool keep) { state.SetKeepFolders(keep); });
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    TStartButton* start = FHome->startButton();
    if (watched != start) return QWidget::eventFilter(watched, event);
    // From the keyboard the format menu drops below the button, for the Menu key and for Shift+F10.
    const bool menuKey = event->type() == QEvent::KeyPress &&
                         static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10 &&
                         static_cast<QKeyEvent*>(event)->modifiers() == Qt::ShiftModifier;
    const bool keyboardMenu = event->type() == QEvent::ContextMenu &&
                              static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    if (!menuKey && !keyboardMenu) return QWidget::eventFilter(watched, event);
    if (start->contextMenuPolicy() == Qt::CustomContextMenu) openFormatMenu(formatMenuBelowStart());
    event->accept();
    return true;
}

void TMainWindow::showRowReason() {
    const QModelIndex current = FHome->fileList()->currentIndex();
    const bool selected =
        current.isValid() && FHome->fileList()->selectionModel()->isRowSelected(current.row());
    FHome->statusLine()->showRowReason(selected ? FHome->fileModel()->ReasonLine(current.row()) : QString());
}

void TMainWindow::showPreview() {
    TRowPreview* preview = FHome->preview();
    const QModelIndex current = FHome->fileList()->currentIndex();
    const TFileList& rows = FHome->fileModel()->List();
    const bool selected = current.isValid() && current.row() < rows.Count() &&
                          FHome->fileList()->selectionModel()->isRowSelected(current.row()) &&
                          rows.Row(current.row()).Info;
    if (!selected) {
        preview->Clear();
        FPreviewPath.clear();
        return;
    }
    const TFileRow& row = rows.Row(current.row());
    const TFileInfo& info = *row.Info;
    // The settings the batch would convert this row with, its place in the list for {n} included.
    const TBatchRequest request = FState.BatchRequest();
    ConvertSettings settings = request.Options;
    settings.SaveFormat = request.Format;
    if (request.ToChosenFolder && !request.AutoMode)
        settings.SavePath = WithTrailingDelimiter(request.ChosenFolder);
    settings.ListPlace = current.row() + 1;
    settings.ListCount = rows.Count();
    const std::string extension(request.Format->Extension);
    const bool document = info.Format == "PDF" || info.Format == "AI";
    std::string output;
    if (document) {
        ConvertSettings page = settings;
        page.NamePattern.clear();
        output = GetOutputName(page, PageNamePath(settings, info.FileName, 1), extension);
    } else {
        output = GetOutputName(settings, info.FileName, extension);
    }
    const auto pixels = [](unsigned long long w, unsigned long long h) {
        return QStringLiteral("%1 \u00D7 %2 px").arg(w).arg(h);
    };
    const bool known = row.Width > 0 && row.Height > 0;
    preview->ShowRow(QString::fromStdString(info.Title), known ? pixels(row.Width, row.Height) : QString(),
                     QString::fromStdString(info.Format),
                     QFileInfo(QString::fromStdString(output)).fileName(),
                     known && !document ? pixels(ResizedWidth(settings, row.Width, row.Height),
                                                 ResizedHeight(settings, row.Width, row.Height))
                                        : QString());
    const QString path = QString::fromStdString(info.FileName);
    if (path == FPreviewPath) {
        // Kept while the row's other cells change.
        if (!FPreviewPicture.isNull() || !FPreviewProfile.isEmpty())
            preview->ShowPicture(FPreviewPicture, FPreviewProfile);
        return;
    }
    FPreviewPath = path;
    FPreviewPicture = QImage();
    FPreviewProfile.clear();
    FHome->fileModel()->Loader().WantPreview(path, QString::fromStdString(info.Format),
                                             TRowPreview::kPictureEdge);
}

void TMainWindow::sortRows(int column, Qt::SortOrder order) {
    // A batch holds the rows by their places.
    if (FRunner->Busy()) return;
    FHome->fileModel()->sort(column, order);
    FHome->fileList()->ShowSortOrder(column, order);
}

void TMainWindow::startUp(const std::vector<std::string>& arguments) {
    ApplyTheme(this);
    TranslateComponent(this);
    showTranslatedTexts();
    QGuiApplication::setApplicationDisplayName(windowTitle());
    FSettings->showVersion(TranslateText(QStringLiteral("버전")) + QStringLiteral(": ") +
                           FileVersionText(QStringLiteral("%d.%d.%d")));
    FPages->setCurrentWidget(FHome);
    // The window opens with the keyboard in the list, its main control.
    FHome->fileList()->setFocus();
    const QString desktop = QString::fromStdString(GetSpecialFolder(CSIDL_DESKTOP));
    FState.Load(DefaultSavePath(desktop).toStdString());
    restoreGeometry();
    readCommandLine(arguments);
    if (FState.AutoMode()) return;
    connectPresets();

    FDropTarget = std::make_unique<TDragFile>(FHome->fileList()->viewport(),
                                              [this](const QStringList& paths) { addPaths(paths); });
    SetUpdateMainWindow(this);
    FUpdateService = new UpdateServiceClient(this);
    connect(FUpdateService, &UpdateServiceClient::checkFinished, this, [this](bool accepted) {
        if (accepted) close();
    });
    FUpdateService->checkForUpdate(ServiceURL(), 0);
}

void TMainWindow::showTranslatedTexts() {
    // Texts the window walk does not reach: it translates captions and titles only.
    FHome->fileList()->SetEmptyHint(TranslateText(QString::fromUtf8(kEmptyHint)));
    for (QAction* remove : {FRemoveSelected, FRemoveAll})
        remove->setToolTip(TranslateText(QString::fromUtf8(kListOnly)));
    FSettings->showTranslatedTexts();
    for (QAction* entry : FFormatMenu->actions())
        if (const TOutputFormat* format = FindOutputFormat(entry->data().toString().toStdString()))
            entry->setToolTip(UnwritableReason(*format));
    // The list says what it is; its rows are read from their cells.
    FHome->fileList()->setAccessibleName(TranslateText(QString::fromUtf8(kFileListName)));
    FHome->fitStatusColumn();
    // The header buttons stay alike, as wide as the longest caption needs.
    FHeader->FitButtonsToCaptions(kCaptionMargin);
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
    FHome->startButton()->SetCaptions(std::move(captions));
}

void TMainWindow::readCommandLine(const std::vector<std::string>& arguments) {
    const TCommandLine line = ParseCommandLine(arguments, QDir::currentPath().toStdString());
    const TPreset* preset = nullptr;
    TPresetFile presets;
    if (!line.Preset.empty()) {
        presets.Refresh();
        preset = presets.Find(line.Preset);
        // The files are listed, converted by nothing, with why.
        if (!preset) {
            appendPaths(line.Paths);
            FHome->statusLine()->showMessage(QString::fromStdString(
                presets.Error().empty() ? FillPlaceholder(TranslateKey(kNoSuchPreset), line.Preset)
                                        : presets.Error()));
            return;
        }
    }
    if (line.AutoMode) {
        if (preset)
            FState.StartAutomatic(*preset);
        else
            FState.StartAutomatic(*line.Format);
        appendPaths(line.Paths);
        // The stored choices apply here too, unseen on the settings page: the status line names them.
        const TBatchRequest request = FState.BatchRequest();
        FHome->statusLine()->showAppliedChoices(
            QString::fromStdString(AppliedChoicesText(*request.Format, request.Options, TranslateKey)));
        startStopOrClose();
        return;
    }
    // An automatic start with a format that is not one of ours lists its files and converts nothing.
    appendPaths(line.Paths);
}

// The state's values, shown.

void TMainWindow::showValue(TWindowValue value) {
    if (value == TWindowValue::Format) showStartCaption();
    // The automatic mode's format is this run's only: the page keeps showing the stored one.
    if (value == TWindowValue::Format && FState.AutoMode()) return;
    FSettings->showValue(FState.Choices(), value);
    showPresetChanged();
}

void TMainWindow::showStartCaption() {
    FHome->startButton()->setText(Filled(TranslateText(QString::fromUtf8(keys::kConvertTo)),
                                         OutputFormatName(*FState.Choices().Format)));
}

// The user's intents.

void TMainWindow::showPage(TPage page) {
    TStyledButton* button = page == TPage::Home ? FHomeButton : FSettingsButton;
    // A page its button cannot show now (during a batch) the keys cannot show either.
    if (!button->isEnabled()) return;
    // Checked again even when it is the current page's: a click on a checked button unchecks it.
    FHomeButton->setChecked(page == TPage::Home);
    FSettingsButton->setChecked(page == TPage::Settings);
    FHeader->SetPressed(button);
    // The focus moves along when the page it was in goes.
    FPages->setCurrentWidget(page == TPage::Home ? static_cast<QWidget*>(FHome) : FSettings);
    if (page == TPage::Settings) refreshPresets();
}

void TMainWindow::showOtherPage() {
    showPage(FPages->currentWidget() == FHome ? TPage::Settings : TPage::Home);
}

void TMainWindow::chooseFormat(const TOutputFormat& format) {
    if (CanWrite(format)) FState.ChooseFormat(format);
}

void TMainWindow::chooseOutputFolder() {
    QString path = ExistingFolderFor(QString::fromStdString(FState.Choices().ChosenFolder));
    if (chooseFolder(path)) FState.ChooseFolder(path.toStdString());
}

bool TMainWindow::chooseFolder(QString& path) {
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

QPoint TMainWindow::formatMenuBelowStart() const {
    // Below the button, flush with its right edge, under the mark.
    TStartButton* start = FHome->startButton();
    return start->mapToGlobal(QPoint(start->width() - FFormatMenu->sizeHint().width(), start->height()));
}

void TMainWindow::openFormatMenu(const QPoint& at) {
    if (FRunner->Phase() == TBatchPhase::Idle) FFormatMenu->popup(at);
}

void TMainWindow::addPaths(const QStringList& paths) {
    if (!FRunner->CanAddRows()) return;
    std::vector<std::string> list;
    list.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) list.push_back(path.toStdString());
    appendPaths(list);
}

void TMainWindow::appendPaths(const std::vector<std::string>& paths) {
    TFileListModel* model = FHome->fileModel();
    TFileIntake intake(model->List(), [](const std::string& path) { return DetectFileFormat(path); });
    for (const std::string& path : paths) intake.AddPath(path);
    std::vector<std::unique_ptr<TFileInfo>> added = intake.TakeNew();
    // New rows come at the end: the list is then in no column's order.
    if (!added.empty()) FHome->fileList()->ShowSortOrder(-1, Qt::AscendingOrder);
    model->AppendRows(std::move(added), TRowStatus::Ready);
    showLeftOut(intake.LeftOut());
}

void TMainWindow::showLeftOut(int count) {
    if (count <= 0 || FRunner->Busy()) return;
    // Said in passing where the batch's summary stands, never in a box to click away.
    showStatus(QString::fromStdString(FillPlaceholder(TranslateKey(kLeftOut), std::to_string(count))));
    const unsigned shown = FStatusShown;
    QTimer::singleShot(kLeftOutShownMs, FHome->statusLine(), [this, shown] {
        if (FStatusShown == shown) FHome->statusLine()->showMessage({});
    });
}

void TMainWindow::showStatus(const QString& message) {
    FHome->statusLine()->showMessage(message);
    ++FStatusShown;
}

void TMainWindow::addFiles() { addChosen(false); }
void TMainWindow::addFolder() { addChosen(true); }

void TMainWindow::addChosen(bool folder) {
    if (!FRunner->CanAddRows()) return;
    const QString start = ExistingFolderFor(TConfig().Read(TSetting::LastFolder).toString());
    QStringList chosen;
    if (FFileChooser) {
        chosen = FFileChooser(folder, start);
    } else if (folder) {
        const QString picked =
            QFileDialog::getExistingDirectory(this, TranslateText(QString::fromUtf8(kAddFolderTitle)), start);
        if (!picked.isEmpty()) chosen << picked;
    } else {
        chosen = QFileDialog::getOpenFileNames(this, TranslateText(QString::fromUtf8(kAddFilesTitle)), start);
    }
    if (chosen.isEmpty()) return;
    const QString last = folder ? chosen.first() : QFileInfo(chosen.first()).absolutePath();
    TConfig().Write(TSetting::LastFolder, last);
    addPaths(chosen);
}

void TMainWindow::removeSelectedRows() {
    if (FRunner->Busy()) return;
    TFileListView* list = FHome->fileList();
    // Straight from the selection's ranges: asking for the selected rows is quadratic in the
    // number of ranges, and a long list can hold thousands of them.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : list->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
    list->setUpdatesEnabled(false);
    FHome->fileModel()->RemoveRows(std::move(rows));
    list->setUpdatesEnabled(true);
}

void TMainWindow::removeAllRows() {
    if (FRunner->Busy()) return;
    FHome->fileModel()->ClearRows();
}

void TMainWindow::startStopOrClose() { FRunner->StartStopOrClose(FState.BatchRequest()); }

void TMainWindow::stop() { FRunner->Stop(); }

const TFileListModel* TMainWindow::fileModel() const { return FHome->fileModel(); }

// Closing.

void TMainWindow::closeEvent(QCloseEvent* event) {
    if (!readyToClose()) {
        event->ignore();
        return;
    }
    releaseOnClosing();
    event->accept();
}

bool TMainWindow::readyToClose() {
    if (!FRunner->Busy()) return true;
    if (!askToStopAndClose()) return false;
    FRunner->StopAndWait();
    return true;
}

bool TMainWindow::askToStopAndClose() {
    const QString text = TranslateText(QString::fromUtf8(kStopAndClose));
    if (FQuestionAsker) return FQuestionAsker(text, windowTitle());
    QMessageBox box(QMessageBox::Question, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
    // The toolkit's own button texts are English whatever the window speaks.
    box.button(QMessageBox::Yes)->setText(TranslateText(QStringLiteral("예")));
    box.button(QMessageBox::No)->setText(TranslateText(QStringLiteral("아니요")));
    box.setDefaultButton(QMessageBox::No);
    box.setWindowModality(Qt::WindowModal);
    return box.exec() == QMessageBox::Yes;
}

void TMainWindow::endProgram() {
    FRunner->StopAndWait();
    releaseOnClosing();
    hide();
    QCoreApplication::quit();
}

void TMainWindow::releaseOnClosing() {
    storeGeometry();
    TFileListView* list = FHome->fileList();
    list->setUpdatesEnabled(false);
    FHome->fileModel()->ClearRows();
    list->setUpdatesEnabled(true);
    FDropTarget.reset();
    if (FUpdateService) FUpdateService->stop();
}

void TMainWindow::restoreGeometry() {
    const QString stored = TConfig().Read(TSetting::Geometry).toString();
    if (!stored.isEmpty()) QWidget::restoreGeometry(QByteArray::fromBase64(stored.toLatin1()));
    FHome->fileList()->RestoreColumns(TConfig().Read(TSetting::ListColumns).toString());
}

void TMainWindow::storeGeometry() {
    TConfig().Write(TSetting::Geometry, QString::fromLatin1(saveGeometry().toBase64()));
    TConfig().Write(TSetting::ListColumns, FHome->fileList()->ColumnsState());
}

}  // namespace ornifex
