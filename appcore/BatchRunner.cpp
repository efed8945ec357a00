#include "appcore/BatchRunner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/ConversionPaths.h"

namespace ornifex {

namespace {

const char* const kFolderAgain = "저장될 폴더를 다시 입력해주세요.";

}  // namespace

TBatchRunner::TBatchRunner(IRowSource& rows, IBatchView& view, IStepExecutor& executor,
                           TBatchConverters converters, TranslateFunction translate)
    : FRows(rows),
      FView(view),
      FTranslate(std::move(translate)),
      FEngine(std::move(converters), executor, static_cast<IBatchObserver&>(*this)) {}

TBatchRunner::~TBatchRunner() { FEngine.Stop(); }

void TBatchRunner::StartStopOrClose(const TBatchRequest& request) {
    switch (FPhase) {
        case TBatchPhase::Finished:
            FView.CloseWindow();
            return;
        case TBatchPhase::Running:
            Stop();
            return;
        case TBatchPhase::Stopping:
            return;
        case TBatchPhase::Idle:
            Start(request);
            return;
    }
}

void TBatchRunner::Start(const TBatchRequest& request) {
    const int rows = FRows.RowCount();
    if (rows == 0) {
        // An automatic batch with nothing in it is done at once, so that a file manager's action
        // never leaves a window waiting for a click that does nothing.
        if (request.AutoMode) {
            FAutoMode = true;
            FPhase = TBatchPhase::Finished;
            FView.ShowPhase(FPhase, 0);
            FView.ShowSummary(0, 0, 0);
        }
        return;
    }

    std::string savePath;
    FView.SetSavePath(savePath);
    // An automatic batch always writes beside each source.
    if (request.ToChosenFolder && !request.AutoMode) {
        savePath = WithTrailingDelimiter(request.ChosenFolder);
        FView.SetSavePath(savePath);
        if (const int error = MakeFolder(savePath)) {
            // The sentence as it always was, then which folder and the system's reason.
            FView.ShowFolderError(FTranslate(kFolderAgain) + "\n" + request.ChosenFolder + " (" +
                                  std::strerror(error) + ")");
            return;
        }
    }

    FAutoMode = request.AutoMode;
    FConverted = FFailed = FStopped = 0;
    FPhase = TBatchPhase::Running;
    FView.ShowPhase(FPhase, rows);
    FView.ReplaceRowStatus(std::nullopt, TRowStatus::Ready);

    // The rows as they stand now: the list cannot change while the batch runs.
    std::vector<TBatchRow> batch;
    batch.reserve(static_cast<std::size_t>(rows));
    FBatchRows = 0;
    for (int row = 0; row < rows; ++row) {
        const TFileInfo* info = FRows.RowInfo(row);
        batch.push_back(info ? TBatchRow(*info) : std::nullopt);
        if (info) ++FBatchRows;
    }
    ConvertSettings settings = request.Options;
    settings.SaveFormat = request.Format;
    settings.SavePath = savePath;
    FEngine.Start(std::move(batch), settings, request.Jobs);
}

void TBatchRunner::Stop() {
    if (FPhase != TBatchPhase::Running) return;
    FPhase = TBatchPhase::Stopping;
    FView.ShowPhase(FPhase, FRows.RowCount());
    FEngine.Stop();
}

void TBatchRunner::StopAndWait() {
    Stop();
    FEngine.Wait();
}

void TBatchRunner::RowStarted(int row) { FView.ShowRowStatus(row, TRowStatus::Converting); }

void TBatchRunner::RowFinished(int row, const TRowResult& result, int finished) {
    FView.ShowRowResult(row, result);
    ++(result.status == TRowStatus::Success   ? FConverted
       : result.status == TRowStatus::Stopped ? FStopped
                                              : FFailed);
    FView.ShowProgress(finished);
}

void TBatchRunner::BatchFinished(bool stopped) {
    FEngine.Wait();
    // Rows a stop kept from starting say so.
    if (stopped) FView.ReplaceRowStatus(TRowStatus::Ready, TRowStatus::Stopped);
    FLastStopped = stopped;
    // Rows a stop kept from starting count as stopped.
    FStopped = FBatchRows - FConverted - FFailed;
    FPhase = FAutoMode ? TBatchPhase::Finished : TBatchPhase::Idle;
    FView.ShowPhase(FPhase, FRows.RowCount());
    FView.ShowSummary(FConverted, FFailed, FStopped);
}

}  // namespace ornifex
