#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

#include "app/ActivityIndicator.h"
#include "app/DragFile.h"
#include "app/FileListModel.h"
#include "app/FileListView.h"
#include "app/NumberBox.h"
#include "app/StartButton.h"
#include "appcore/FileIntake.h"
#include "appcore/ProgramArguments.h"
#include "appearance/Theme.h"
#include "batch/FailureText.h"
#include "batch/Jobs.h"
#include "engine/FileFormat.h"
#include "engine/FileInfo.h"
#include "engine/OutputFormats.h"
#include "engine/Text.h"
#include "i18n/CatalogueKeys.h"
#include "i18n/Translate.h"
#include "service/Update.h"
#include "settings/Config.h"
#include "settings/SettingsKeys.h"
#include "widgets/StyledButton.h"
#include "widgets/StyledToolbar.h"

namespace ornifex {

namespace {

const char* const kEmptyHint = "이미지나 폴더를 여기에 끌어다 놓으세요";
const char* const kLeftOut = "%s개 파일은 이미지가 아니어서 빠졌습니다";
const char* const kListOnly = "목록에서만 지웁니다. 파일은 그대로 남습니다";
const char* const kAddFilesTitle = "파일 추가";
const char* const kAddFolderTitle = "폴더 추가";
// How long a note on a drop stays in the summary's place.
constexpr int kLeftOutShownMs = 6000;
const char* const kStopAndClose = "변환을 중지하고 닫을까요?";

std::string TranslateKey(const std::string& key) { return TranslateText(key, std::string()); }

}  // namespace

QString OutputFormatName(const TOutputFormat& format) {
    return QString::fromLatin1(format.Name.data(), static_cast<qsizetype>(format.Name.size()));
}

TFrmOrnifex::TFrmOrnifex(const std::vector<std::string>& arguments, QWidget* parent)
    : QWidget(parent),
      FRunner(std::make_unique<TBatchRunner>(static_cast<IRowSource&>(*this), static_cast<IBatchView&>(*this),
                                             static_cast<IStepExecutor&>(*this), EngineConverters(),
                                             TranslateKey)) {
    CreateControls();
    ConnectHandlers();
    FormCreate(arguments);
}

TFrmOrnifex::~TFrmOrnifex() {
    FRunner.reset();
    DragFile.reset();
}

const TOutputFormat* TFrmOrnifex::FormatOf(QObject* control) const {
    if (auto* action = qobject_cast<QAction*>(control))
        return std::find(FormatActions.begin(), FormatActions.end(), action) != FormatActions.end()
                   ? FindOutputFormat(action->data().toString().toStdString())
                   : nullptr;
    const int row = FormatButtons->id(qobject_cast<QAbstractButton*>(control));
    return row >= 0 && static_cast<std::size_t>(row) < std::size(kOutputFormats)
               ? &kOutputFormats[static_cast<std::size_t>(row)]
               : nullptr;
}

QAbstractButton* TFrmOrnifex::FormatButton(const QString& format) const {
    const TOutputFormat* row = FindOutputFormat(format.toStdString());
    return row ? FormatButtons->button(static_cast<int>(row - kOutputFormats)) : nullptr;
}

QAction* TFrmOrnifex::FormatAction(const QString& format) const {
    const TOutputFormat* row = FindOutputFormat(format.toStdString());
    for (QAction* action : FormatActions)
        if (row && FormatOf(action) == row) return action;
    return nullptr;
}

void TFrmOrnifex::ConnectHandlers() {
    connect(BtnStart, &QPushButton::clicked, this, [this] { BtnStartClick(); });
    connect(BtnStart, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (FRunner->Phase() == TBatchPhase::Idle) PopSave->popup(BtnStart->mapToGlobal(at));
    });
    for (QPushButton* button : {static_cast<QPushButton*>(BtnHome), static_cast<QPushButton*>(BtnConfig),
                                static_cast<QPushButton*>(BtnDonate)})
        connect(button, &QPushButton::clicked, this, [this, button] { BtnHomeClick(button); });
    for (QAction* entry : FormatActions)
        connect(entry, &QAction::triggered, this, [this, entry] { ChkJPGClick(entry); });
    connect(FormatButtons, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* radio) { ChkJPGClick(radio); });
    for (QRadioButton* radio : {ChkPath_1, ChkPath_2})
        connect(radio, &QRadioButton::clicked, this, [this, radio] { ChkPath_1Click(radio); });
    connect(BtnSaveDir, &QPushButton::clicked, this, [this] { BtnSaveDirClick(); });
    BindSettings();
    connect(BtnDelete, &QAction::triggered, this, [this] { BtnDeleteClick(); });
    connect(BtnDeleteAll, &QAction::triggered, this, [this] { BtnDeleteAllClick(); });
    connect(BtnAddFiles, &QAction::triggered, this, [this] { BtnAddFilesClick(); });
    connect(FListView, &TFileListView::RemoveRequested, this, [this] { BtnDeleteClick(); });
    connect(BtnAddFolder, &QAction::triggered, this, [this] { BtnAddFolderClick(); });
    connect(ListFile, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopList->popup(ListFile->viewport()->mapToGlobal(at)); });
}

void TFrmOrnifex::FormCreate(const std::vector<std::string>& arguments) {
    ApplyTheme(this);
    TranslateComponent(this);
    ShowTranslatedTexts();
    QGuiApplication::setApplicationDisplayName(windowTitle());
    EditInfo->setText(TranslateText(QStringLiteral("버전")) + QStringLiteral(": ") +
                      FileVersionText(QStringLiteral("%d.%d.%d")));
    PnlMain->setCurrentIndex(0);
    Indicator->hide();
    FListView->SetEmptyHint(TranslateText(QString::fromUtf8(kEmptyHint)));
    for (QAction* remove : {BtnDelete, BtnDeleteAll})
        remove->setToolTip(TranslateText(QString::fromUtf8(kListOnly)));
    LoadSettings();
    RestoreGeometry();
    ReadCommandLine(arguments);
    if (FState.AutoMode()) return;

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

void TFrmOrnifex::ReadCommandLine(const std::vector<std::string>& arguments) {
    const TCommandLine line = ParseCommandLine(arguments, QDir::currentPath().toStdString());
    if (!line.AutoMode) {
        // An automatic start with a format that is not one of ours lists its files and converts nothing.
        AddPaths(line.Paths);
        return;
    }
    FState.StartAutomatic(*line.Format);
    AddPaths(line.Paths);
    BtnStartClick();
}

void TFrmOrnifex::AddFile(const QStringList& list) {
    if (FRunner->Busy()) return;
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& path : list) paths.push_back(path.toStdString());
    AddPaths(paths);
}

void TFrmOrnifex::AddPaths(const std::vector<std::string>& paths) {
    TFileIntake intake(FModel->List(), [](const std::string& path) { return DetectFileFormat(path); });
    for (const std::string& path : paths) intake.AddPath(path);
    FModel->AppendRows(intake.TakeNew(), TRowStatus::Ready);
    ShowLeftOut(intake.LeftOut());
}

void TFrmOrnifex::ShowLeftOut(int count) {
    if (count <= 0 || FRunner->Busy()) return;
    // Said in passing where the batch's summary stands, never in a box to click away.
    LblSummary->setText(
        QString::fromStdString(FillPlaceholder(TranslateKey(kLeftOut), std::to_string(count))));
    LblSummary->setVisible(true);
    const unsigned shown = ++FSummaryShown;
    QTimer::singleShot(kLeftOutShownMs, LblSummary, [this, shown] {
        if (FSummaryShown == shown) LblSummary->hide();
    });
}

void TFrmOrnifex::BtnAddFilesClick() { AddChosen(false); }
void TFrmOrnifex::BtnAddFolderClick() { AddChosen(true); }

void TFrmOrnifex::AddChosen(bool folder) {
    if (FRunner->Busy()) return;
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
    AddFile(chosen);
}

void TFrmOrnifex::RestoreGeometry() {
    const QString stored = TConfig().Read(TSetting::Geometry).toString();
    if (!stored.isEmpty()) restoreGeometry(QByteArray::fromBase64(stored.toLatin1()));
}

void TFrmOrnifex::StoreGeometry() {
    TConfig().Write(TSetting::Geometry, QString::fromLatin1(saveGeometry().toBase64()));
}

void TFrmOrnifex::BtnDeleteClick() {
    if (FRunner->Busy()) return;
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
    if (FRunner->Busy()) return;
    FModel->ClearRows();
}

void TFrmOrnifex::ReleaseRows() {
    ListFile->setUpdatesEnabled(false);
    FModel->ClearRows();
    ListFile->setUpdatesEnabled(true);
}

void TFrmOrnifex::BtnStartClick() { FRunner->BtnStartClick(FState.BatchRequest()); }

void TFrmOrnifex::BtnHomeClick(QObject* sender) {
    // The two page buttons by what they are; the donation button opens no page.
    TStyledButton* button = sender == BtnHome ? BtnHome : sender == BtnConfig ? BtnConfig : nullptr;
    if (!button) return;
    BtnHead->SetPressed(button);
    PnlMain->setCurrentWidget(button == BtnHome ? PnlHome : PnlSetting);
}

void TFrmOrnifex::EditInfoClick() {
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

bool TFrmOrnifex::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditInfo && event->type() == QEvent::MouseButtonRelease) {
        EditInfoClick();
    }
    return QWidget::eventFilter(watched, event);
}

bool TFrmOrnifex::FormCloseQuery() {
    if (!FRunner->Busy()) return true;
    if (!AskToStopAndClose()) return false;
    FRunner->StopAndWait();
    return true;
}

bool TFrmOrnifex::AskToStopAndClose() {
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

void TFrmOrnifex::EndProgram() {
    FRunner->StopAndWait();
    FormClose();
    hide();
    QCoreApplication::quit();
}

void TFrmOrnifex::FormClose() {
    StoreGeometry();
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

int TFrmOrnifex::RowCount() const { return FModel->rowCount(); }

const TFileInfo* TFrmOrnifex::RowInfo(int row) const {
    if (row < 0 || row >= FModel->List().Count()) return nullptr;
    return FModel->List().Row(row).Info.get();
}

void TFrmOrnifex::ShowPhase(TBatchPhase phase, int rows) { ApplyBatchPhase(phase, rows); }

void TFrmOrnifex::ApplyBatchPhase(TBatchPhase phase, int rows) {
    const bool running = phase == TBatchPhase::Running || phase == TBatchPhase::Stopping;
    if (phase == TBatchPhase::Running) LblSummary->hide();
    Indicator->setVisible(running);
    Indicator->SetAnimate(running);
    BtnStart->SetTextIndent(running ? kStopCaptionIndent : 0);
    // The format menu opens only from the idle button: only then does it show its mark.
    BtnStart->SetMenuMark(phase == TBatchPhase::Idle);
    if (running) {
        if (phase == TBatchPhase::Running) {
            ProgressBar->setMaximum(rows);
            ProgressBar->setValue(0);
        }
        ProgressBar->setVisible(true);
    } else {
        ProgressBar->setVisible(false);
        ProgressBar->setValue(0);
    }

    const std::string format(FState.Choices().Format->Name);
    switch (phase) {
        case TBatchPhase::Idle:
            BtnStart->setText(
                QString::fromStdString(FillPlaceholder(TranslateKey(keys::kConvertTo), format)));
            break;
        case TBatchPhase::Running:
        case TBatchPhase::Stopping:
            BtnStart->setText(TranslateText(QString::fromUtf8(keys::kStop)));
            break;
        case TBatchPhase::Finished:
            // A stopped automatic batch did not convert everything: its close button says only that.
            BtnStart->setText(FRunner->LastBatchStopped() ? TranslateText(QString::fromUtf8(keys::kClose))
                                                          : QString::fromStdString(FillPlaceholder(
                                                                TranslateKey(keys::kConverted), format)));
            break;
    }
    BtnStart->setEnabled(phase != TBatchPhase::Stopping);
    // The format menu belongs to the idle start button; an automatic batch's close button has none.
    BtnStart->setContextMenuPolicy(phase == TBatchPhase::Idle ? Qt::CustomContextMenu
                                                              : Qt::PreventContextMenu);
    BtnHome->setEnabled(!running);
    BtnConfig->setEnabled(phase == TBatchPhase::Idle);
}

void TFrmOrnifex::ShowRowStatus(int row, TRowStatus status) { FModel->SetStatus(row, status); }

void TFrmOrnifex::ShowRowResult(int row, const TRowResult& result) {
    FModel->SetResult(row, result.status, result.failure, result.detail, result.note);
}

void TFrmOrnifex::ShowSummary(int converted, int failed, int stopped) {
    const TWordsFunction words = CatalogueWords(TranslateKey);
    LblSummary->setText(QString::fromStdString(SummaryText(converted, failed, stopped, words)));
    LblSummary->setVisible(true);
    ++FSummaryShown;
}

void TFrmOrnifex::ReplaceRowStatus(std::optional<TRowStatus> from, TRowStatus to) {
    FModel->ReplaceStatus(from, to);
}

void TFrmOrnifex::ShowProgress(int finished) { ProgressBar->setValue(finished); }

void TFrmOrnifex::SetSavePath(const std::string& path) { SavePath = QString::fromStdString(path); }

void TFrmOrnifex::CloseWindow() { close(); }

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

void TFrmOrnifex::Post(std::function<void()> step) {
    // Queued with the window as context: once the window is gone, its steps are dropped.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

}  // namespace ornifex
