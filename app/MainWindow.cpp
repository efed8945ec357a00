#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeView>

#include "app/ActivityIndicator.h"
#include "app/CommandLine.h"
#include "app/DragFile.h"
#include "app/FileIntake.h"
#include "app/FileListModel.h"
#include "app/NumberBox.h"
#include "appearance/Theme.h"
#include "engine/DocumentConversion.h"
#include "engine/FileFormat.h"
#include "engine/RasterConversion.h"
#include "i18n/Translate.h"
#include "service/Update.h"
#include "widgets/StyledButton.h"
#include "widgets/StyledToolbar.h"

namespace ornifex {

namespace {

const char* const kReady = "준비";

TBatchConverters EngineConverters() {
    TBatchConverters converters;
    converters.ConvertPDF = [](const ConvertSettings& s, const std::string& p) { return ConvertPDF(s, p); };
    converters.ConvertAI = [](const ConvertSettings& s, const std::string& p) { return ConvertAI(s, p); };
    converters.ConvertImage = [](const ConvertSettings& s, const std::string& p, const std::string& f,
                                 int percent, const std::string& source) {
        return ConvertImage(s, p, f, percent, source);
    };
    return converters;
}

std::string TranslateKey(const std::string& key) { return TranslateText(key, std::string()); }

}  // namespace

TFrmOrnifex::TFrmOrnifex(const QStringList& arguments, QWidget* parent)
    : QWidget(parent),
      FRunner(std::make_unique<TBatchRunner>(static_cast<IBatchWindow&>(*this), EngineConverters(),
                                             TranslateKey)) {
    CreateControls();
    ConnectHandlers();
    FormCreate(arguments);
}

TFrmOrnifex::~TFrmOrnifex() {
    {
        std::lock_guard lock(FStepMutex);
        FGoingAway = true;
    }
    FStepDone.notify_all();
    if (FWorker.joinable()) FWorker.join();
    DragFile.reset();
}

void TFrmOrnifex::ConnectHandlers() {
    connect(BtnStart, &QPushButton::clicked, this, [this] { BtnStartClick(); });
    connect(BtnStart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopSave->popup(BtnStart->mapToGlobal(at)); });
    for (QPushButton* button : {static_cast<QPushButton*>(BtnHome), static_cast<QPushButton*>(BtnConfig),
                                static_cast<QPushButton*>(BtnDonate)})
        connect(button, &QPushButton::clicked, this, [this, button] { BtnHomeClick(button); });
    for (QAction* entry : {ChkJPG, ChkPNG, ChkGIF, ChkWEBP, ChkTIFF})
        connect(entry, &QAction::triggered, this, [this, entry] { ChkJPGClick(entry); });
    for (QRadioButton* radio : {BtnJPG, BtnPNG, BtnGIF, BtnWEBP, BtnTIFF})
        connect(radio, &QRadioButton::clicked, this, [this, radio] { ChkJPGClick(radio); });
    for (QRadioButton* radio : {ChkPath_1, ChkPath_2})
        connect(radio, &QRadioButton::clicked, this, [this, radio] { ChkPath_1Click(radio); });
    connect(BtnSaveDir, &QPushButton::clicked, this, [this] { BtnSaveDirClick(); });
    connect(ChkWidth, &QCheckBox::clicked, this, [this] { ChkWidthClick(); });
    connect(EditWidth, &TNumberBox::Changed, this, [this] { EditWidthChange(); });
    connect(EditQuality, &TNumberBox::Changed, this, [this] { EditQualityChange(); });
    connect(BtnDelete, &QAction::triggered, this, [this] { BtnDeleteClick(); });
    connect(BtnDeleteAll, &QAction::triggered, this, [this] { BtnDeleteAllClick(); });
    connect(ListFile, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopList->popup(ListFile->viewport()->mapToGlobal(at)); });
}

void TFrmOrnifex::FormCreate(const QStringList& arguments) {
    ApplyTheme(this);
    TranslateComponent(this);
    FitCaptions();
    QGuiApplication::setApplicationDisplayName(windowTitle());
    EditInfo->setText(TranslateText(QStringLiteral("버전")) + QStringLiteral(": ") +
                      FileVersionText(QStringLiteral("%d.%d.%d")));
    PnlMain->setCurrentIndex(0);
    Indicator->hide();
    LoadSettings();
    AutoMode = false;
    ReadCommandLine(arguments);
    if (AutoMode) return;

    DragFile = std::make_unique<TDragFile>(ListFile->viewport(),
                                           [this](const QStringList& paths) { AddFile(paths); });
    SetUpdateMainWindow(this);
    QPointer<TFrmOrnifex> self(this);
    CheckUpdate(
        ServiceURL(),
        [self](bool accepted, const QString&) {
            if (accepted && self) self->close();
        },
        0);
}

void TFrmOrnifex::ReadCommandLine(const QStringList& arguments) {
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString& argument : arguments) args.push_back(argument.toStdString());
    const TCommandLine line = ParseCommandLine(args, QDir::currentPath().toStdString());
    if (!line.AutoMode) return;

    SaveFormat = QString::fromStdString(line.Format);
    BtnStart->setText(QString::fromStdString(FormatCaption(TranslateKey("%s 로 변환하기"), line.Format)));
    AutoMode = true;
    AddPaths(line.Paths);
    BtnStartClick();
}

void TFrmOrnifex::AddFile(const QStringList& list) {
    if (!BtnStart->isEnabled()) return;
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& path : list) paths.push_back(path.toStdString());
    AddPaths(paths);
}

void TFrmOrnifex::AddPaths(const std::vector<std::string>& paths) {
    TFileIntake intake(FModel->List(), [](const std::string& path) { return DetectFileFormat(path); });
    for (const std::string& path : paths) intake.AddPath(path);
    FModel->AppendRows(intake.TakeNew(), TranslateText(QString::fromUtf8(kReady)));
}

void TFrmOrnifex::BtnDeleteClick() {
    if (!BtnStart->isEnabled()) return;
    // Straight from the selection's ranges: asking for the selected rows is quadratic in the
    // number of ranges, and a long list can hold thousands of them.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : ListFile->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
    ListFile->setUpdatesEnabled(false);
    FModel->RemoveRows(std::move(rows));
    ListFile->setUpdatesEnabled(true);
}

void TFrmOrnifex::BtnDeleteAllClick() {
    if (!BtnStart->isEnabled()) return;
    FModel->ClearRows();
}

void TFrmOrnifex::ReleaseRows() {
    ListFile->setUpdatesEnabled(false);
    FModel->ClearRows();
    ListFile->setUpdatesEnabled(true);
}

void TFrmOrnifex::BtnStartClick() { FRunner->BtnStartClick(); }

void TFrmOrnifex::BtnHomeClick(QObject* sender) {
    if (!sender) return;
    const QString name = sender->objectName();
    auto* button = qobject_cast<TStyledButton*>(sender);
    if (name.compare(QStringLiteral("BtnHome"), Qt::CaseInsensitive) == 0) {
        if (button) BtnHead->SetPressed(button);
        PnlMain->setCurrentIndex(0);
    } else if (name.compare(QStringLiteral("BtnConfig"), Qt::CaseInsensitive) == 0) {
        if (button) BtnHead->SetPressed(button);
        PnlMain->setCurrentIndex(1);
    }
}

void TFrmOrnifex::EditInfoClick() {
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

bool TFrmOrnifex::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditInfo && event->type() == QEvent::MouseButtonRelease) {
        EditInfoClick();
    } else if (watched == PnlSetting && event->type() == QEvent::Resize) {
        PnlInfo->setGeometry(0, PnlSetting->height() - PnlInfo->height(), PnlSetting->width(),
                             PnlInfo->height());
    }
    return QWidget::eventFilter(watched, event);
}

bool TFrmOrnifex::FormCloseQuery() { return BtnStart->isEnabled(); }

void TFrmOrnifex::FormClose() {
    ReleaseRows();
    DragFile.reset();
    ShutdownUpdateService();
}

void TFrmOrnifex::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// The batch's view of the window.

std::string TFrmOrnifex::OutputFormat() const { return SaveFormat.toStdString(); }
bool TFrmOrnifex::InAutoMode() const { return AutoMode; }
void TFrmOrnifex::SetSavePath(const std::string& path) { SavePath = QString::fromStdString(path); }
std::string TFrmOrnifex::StartCaption() const { return BtnStart->text().toStdString(); }
void TFrmOrnifex::SetStartCaption(const std::string& caption) {
    BtnStart->setText(QString::fromStdString(caption));
}
void TFrmOrnifex::SetStartEnabled(bool enabled) { BtnStart->setEnabled(enabled); }
void TFrmOrnifex::DetachFormatMenu() { BtnStart->setContextMenuPolicy(Qt::PreventContextMenu); }
void TFrmOrnifex::SetHomeEnabled(bool enabled) { BtnHome->setEnabled(enabled); }
void TFrmOrnifex::SetConfigEnabled(bool enabled) { BtnConfig->setEnabled(enabled); }
void TFrmOrnifex::CloseWindow() { close(); }
bool TFrmOrnifex::OutputToChosenFolder() const { return ChkPath_2->isChecked(); }
std::string TFrmOrnifex::ChosenFolder() const { return ChkPath_2->text().toStdString(); }

void TFrmOrnifex::ShowFolderError(const std::string& text) {
    const QString message = QString::fromStdString(text);
    if (FMessageShower) {
        FMessageShower(message, windowTitle());
        return;
    }
    QMessageBox box(QMessageBox::Critical, windowTitle(), message, QMessageBox::Ok);
    // In this order: a message box's setWindowModality sets its window flags afresh.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
}

ConvertSettings TFrmOrnifex::ConvertOptions() const {
    ConvertSettings settings;
    settings.Quality = EditQuality->Value();
    settings.UseWidth = ChkWidth->isChecked();
    settings.Width = EditWidth->Value();
    return settings;
}

void TFrmOrnifex::SetProgressMax(int max) { ProgressBar->setMaximum(max); }
void TFrmOrnifex::SetProgressPosition(int position) { ProgressBar->setValue(position); }
void TFrmOrnifex::SetProgressVisible(bool visible) { ProgressBar->setVisible(visible); }

void TFrmOrnifex::SetIndicatorRunning(bool running) {
    Indicator->setVisible(running);
    Indicator->SetAnimate(running);
    if (running) Indicator->raise();
}

int TFrmOrnifex::RowCount() const { return FModel->rowCount(); }

const TFileInfo* TFrmOrnifex::RowInfo(int row) const {
    if (row < 0 || row >= FModel->List().Count()) return nullptr;
    return FModel->List().Row(row).Info.get();
}

std::string TFrmOrnifex::RowStatus(int row) const {
    if (row < 0 || row >= FModel->List().Count()) return {};
    return FModel->List().Row(row).Status;
}

void TFrmOrnifex::SetRowStatus(int row, const std::string& status) {
    FModel->SetStatus(row, QString::fromStdString(status));
}

void TFrmOrnifex::SetAllRowStatus(const std::string& status) {
    FModel->SetAllStatus(QString::fromStdString(status));
}

void TFrmOrnifex::StartWorker(std::function<void()> body) {
    // The previous batch's thread has handed over its last step and is ending.
    if (FWorker.joinable()) FWorker.join();
    FWorker = std::thread(std::move(body));
}

bool TFrmOrnifex::RunOnWindowThread(const std::function<void()>& step) {
    // A queued call and a wait rather than a blocking queued connection: the window can then
    // release a waiting worker when it is destroyed mid-batch.
    auto done = std::make_shared<bool>(false);
    std::unique_lock lock(FStepMutex);
    if (FGoingAway) return false;
    QMetaObject::invokeMethod(
        this,
        [this, &step, done] {
            step();
            std::lock_guard stepLock(FStepMutex);
            *done = true;
            FStepDone.notify_all();
        },
        Qt::QueuedConnection);
    FStepDone.wait(lock, [&] { return *done || FGoingAway; });
    return *done;
}

}  // namespace ornifex
