#include "appcore/BatchRunner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "appcore/NamePatternText.h"
#include "engine/ConversionPaths.h"

namespace ornifex {

namespace {

const char* const kFolderAgain = "저장될 폴더를 다시 입력해주세요.";
const char* const kPatternAgain = "이름 규칙을 고쳐주세요.";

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
            FLastEnd = TBatchEnd::NothingToConvert;
            FPhase = TBatchPhase::Finished;
            FView.ShowPhase(FPhase, 0);
            FView.ShowNothingToConvert();
        }
        return;
    }

    // Before anything is made: no output could be named.
    if (const std::string problem = NamePatternProblem(request.Options.NamePattern, FTranslate);
        !problem.empty()) {
        FView.ShowStartRefused(FTranslate(kPatternAgain) + "\n" + request.Options.NamePattern + ": " +
                               problem);
        return;
    }

    std::string savePath;
    FView.SetSavePath(savePath);
    // An automatic batch writes beside each source unless its preset names a folder.
    if (request.ToChosenFolder && (!request.AutoMode || request.FolderInAutoMode)) {
        savePath = WithTrailingDelimiter(request.ChosenFolder);
        FView.SetSavePath(savePath);
        if (const int error = MakeFolder(savePath)) {
            // The sentence as it always was, then which folder and the system's reason.
            FView.ShowFolderError(FTranslate(kFolderAgain) + "\n" + request.ChosenFolder + " (" +
                                  std::strerror(error) + ")");
            return;
        }
    }

    // A start after a stop or a failure goes on with what is left, so that nothing converted is
    // converted again beside itself as "name (1)"; only a list converted whole starts over.
    bool again = true;
    for (int row = 0; row < rows && again; ++row)
        again = !FRows.RowInfo(row) || FRows.RowStatus(row) == TRowStatus::Success;

    // The rows as they stand now: the list cannot change while the batch runs. Rows left out are
    // passed over like rows without a record.
    std::vector<TBatchRow> batch;
    batch.reserve(static_cast<std::size_t>(rows));
    FBatchRows = 0;
    for (int row = 0; row < rows; ++row) {
        const TFileInfo* info = FRows.RowInfo(row);
        const bool taken = info && (again || FRows.RowStatus(row) != TRowStatus::Success);
        batch.push_back(taken ? TBatchRow(*info) : std::nullopt);
        if (taken) ++FBatchRows;
    }

    FAutoMode = request.AutoMode;
    FConverted = FFailed = FStopped = 0;
    FPhase = TBatchPhase::Running;
    FView.ShowPhase(FPhase, FBatchRows);
    if (again) {
        FView.ReplaceRowStatus(std::nullopt, TRowStatus::Ready);
    } else {
        FView.ReplaceRowStatus(TRowStatus::Fail, TRowStatus::Ready);
        FView.ReplaceRowStatus(TRowStatus::Stopped, TRowStatus::Ready);
    }
    ConvertSettings settings = request.Options;
    settings.SaveFormat = request.Format;
    settings.SavePath = savePath;
    // Originals give way only to outputs beside them, as ornifex-convert refuses them with a folder.
    settings.ReplaceOriginals = request.Options.ReplaceOriginals && savePath.empty();
    std::vector<std::string> folders;
    if (request.KeepFolders && !savePath.empty()) folders = KeptFolders(batch, savePath);
    FEngine.Start(std::move(batch), settings, request.Jobs, std::move(folders));
}

std::vector<std::string> TBatchRunner::KeptFolders(const std::vector<TBatchRow>& batch,
                                                   const std::string& savePath) {
    std::vector<std::string> folders(batch.size());
    std::set<std::string> made;
    for (std::size_t row = 0; row < batch.size(); ++row) {
        if (!batch[row] || batch[row]->Root.empty()) continue;
        folders[row] = KeptFolder(savePath, batch[row]->Root, batch[row]->FileName);
        // Made once each before anything converts; one that cannot be made fails its rows with
        // the system's reason, as a chosen folder gone missing would.
        if (made.insert(folders[row]).second) MakeFolder(folders[row]);
    }
    return folders;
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
    FLastEnd = stopped ? TBatchEnd::Stopped : TBatchEnd::Completed;
    // Rows a stop kept from starting count as stopped.
    FStopped = FBatchRows - FConverted - FFailed;
    FPhase = FAutoMode ? TBatchPhase::Finished : TBatchPhase::Idle;
    FView.ShowPhase(FPhase, FRows.RowCount());
    FView.ShowSummary(FConverted, FFailed, FStopped);
}

}  // namespace ornifex
