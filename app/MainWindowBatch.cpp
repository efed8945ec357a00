// The batch's view of the window: the rows, the start button through the batch's phases, the
// progress and the summary.
#include <QAction>
#include <QMessageBox>
#include <QProgressBar>

#include "app/ActivityIndicator.h"
#include "app/FileListModel.h"
#include "app/HomePage.h"
#include "app/MainWindow.h"
#include "app/StartButton.h"
#include "app/StatusLine.h"
#include "batch/FailureText.h"
#include "engine/ConversionPaths.h"
#include "engine/FileInfo.h"
#include "engine/OutputFormats.h"
#include "engine/Text.h"
#include "i18n/CatalogueKeys.h"
#include "i18n/Translate.h"
#include "widgets/StyledButton.h"

namespace ornifex {

namespace {

const char* const kNothingToConvert = "변환할 파일이 없습니다";
const char* const kSkipped = "건너뜀: %s 이(가) 이미 있습니다";

std::string TranslateKey(const std::string& key) { return TranslateText(key, std::string()); }

}  // namespace

int TMainWindow::RowCount() const { return FHome->fileModel()->rowCount(); }

const TFileInfo* TMainWindow::RowInfo(int row) const {
    const TFileList& list = FHome->fileModel()->List();
    if (row < 0 || row >= list.Count()) return nullptr;
    return list.Row(row).Info.get();
}

TRowStatus TMainWindow::RowStatus(int row) const { return FHome->fileModel()->List().Row(row).Status; }

void TMainWindow::ShowPhase(TBatchPhase phase, int rows) {
    const bool running = phase == TBatchPhase::Running || phase == TBatchPhase::Stopping;
    if (phase == TBatchPhase::Running) showStatus(QString());
    TActivityIndicator* indicator = FHome->indicator();
    indicator->setVisible(running);
    indicator->SetAnimate(running);
    TStartButton* start = FHome->startButton();
    start->SetTextIndent(running ? kStopCaptionIndent : 0);
    // The format menu opens only from the idle button: only then does it show its mark.
    start->SetMenuMark(phase == TBatchPhase::Idle);
    if (running) {
        if (phase == TBatchPhase::Running) {
            FProgress->setMaximum(rows);
            FProgress->setValue(0);
        }
        FProgress->setVisible(true);
    } else {
        FProgress->setVisible(false);
        FProgress->setValue(0);
    }

    const std::string format(FState.Choices().Format->Name);
    switch (phase) {
        case TBatchPhase::Idle:
            start->setText(QString::fromStdString(FillPlaceholder(TranslateKey(keys::kConvertTo), format)));
            break;
        case TBatchPhase::Running:
        case TBatchPhase::Stopping:
            start->setText(TranslateText(QString::fromUtf8(keys::kStop)));
            break;
        case TBatchPhase::Finished:
            // An automatic batch that was stopped or had nothing to convert did not convert
            // everything: its close button says only that.
            start->setText(
                FRunner->LastBatchEnd() == TBatchEnd::Completed
                    ? QString::fromStdString(FillPlaceholder(TranslateKey(keys::kConverted), format))
                    : TranslateText(QString::fromUtf8(keys::kClose)));
            break;
    }
    // Enabled while stopping too, so that it keeps the keyboard focus; the press does nothing then.
    // The format menu belongs to the idle start button; an automatic batch's close button has none.
    start->setContextMenuPolicy(phase == TBatchPhase::Idle ? Qt::CustomContextMenu : Qt::PreventContextMenu);
    FHomeButton->setEnabled(!running);
    FSettingsButton->setEnabled(phase == TBatchPhase::Idle);
    for (QAction* add : {FAddFiles, FAddFolder}) add->setEnabled(FRunner->CanAddRows());
}

void TMainWindow::ShowRowStatus(int row, TRowStatus status) { FHome->fileModel()->SetStatus(row, status); }

void TMainWindow::ShowRowResult(int row, const TRowResult& result) {
    // A row its taken name kept from converting says so beside its success, as a note would.
    const std::string note = result.skipped
                                 ? FillPlaceholder(TranslateKey(kSkipped), FileNameOf(result.detail))
                                 : RowNote(result.note, result.firstFrameOf, CatalogueWords(TranslateKey));
    FHome->fileModel()->SetResult(row, result.status, result.failure, result.skipped ? "" : result.detail,
                                  note);
}

void TMainWindow::ShowSummary(int converted, int failed, int stopped) {
    const TWordsFunction words = CatalogueWords(TranslateKey);
    showStatus(QString::fromStdString(SummaryText(converted, failed, stopped, words)));
}

void TMainWindow::ShowNothingToConvert() {
    // Nothing was applied either.
    FHome->statusLine()->showAppliedChoices(QString());
    showStatus(TranslateText(QString::fromUtf8(kNothingToConvert)));
}

void TMainWindow::ReplaceRowStatus(std::optional<TRowStatus> from, TRowStatus to) {
    FHome->fileModel()->ReplaceStatus(from, to);
}

void TMainWindow::ShowProgress(int finished) { FProgress->setValue(finished); }

void TMainWindow::SetSavePath(const std::string& path) { FSavePath = QString::fromStdString(path); }

void TMainWindow::CloseWindow() { close(); }

void TMainWindow::ShowStartRefused(const std::string& text) { ShowFolderError(text); }

void TMainWindow::ShowFolderError(const std::string& text) {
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

void TMainWindow::Post(std::function<void()> step) {
    // Queued with the window as context: once the window is gone, its steps are dropped.
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

}  // namespace ornifex
