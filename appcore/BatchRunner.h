#pragma once
// The window's batch: the start checks, the phases the start button goes through (start, stop,
// close), and the rows' statuses and progress as the batch engine reports them. No toolkit here:
// the window is reached through a row source, a batch view and an executor for its thread.
#include <functional>
#include <optional>
#include <string>

#include "batch/BatchEngine.h"
#include "batch/RowStatus.h"

namespace ornifex {

enum class TBatchPhase {
    Idle,      // the start button starts
    Running,   // the start button stops
    Stopping,  // stopped, waiting for the last tools to end
    Finished,  // after an automatic batch: the start button closes the program
};

// How the last batch ended.
enum class TBatchEnd {
    Completed,         // every row it took was converted or failed
    Stopped,           // by a stop
    NothingToConvert,  // an automatic batch found no row
};

// The file list's rows. Window thread only.
class IRowSource {
public:
    virtual ~IRowSource() = default;
    virtual int RowCount() const = 0;
    virtual const TFileInfo* RowInfo(int row) const = 0;  // null when the row has no record
    virtual TRowStatus RowStatus(int row) const = 0;
};

// What the window shows of a batch. Window thread only.
class IBatchView {
public:
    virtual ~IBatchView() = default;
    // The controls of a phase; rows is the number of rows the batch converts.
    virtual void ShowPhase(TBatchPhase phase, int rows) = 0;
    virtual void ShowRowStatus(int row, TRowStatus status) = 0;
    // A finished row, with why it failed or the note beside its success.
    virtual void ShowRowResult(int row, const TRowResult& result) = 0;
    // After a batch: how many rows converted, failed and were stopped.
    virtual void ShowSummary(int converted, int failed, int stopped) = 0;
    // After an automatic batch that had no row to convert, instead of a summary.
    virtual void ShowNothingToConvert() = 0;
    // Every row whose status is from (every row when from is empty) gets to.
    virtual void ReplaceRowStatus(std::optional<TRowStatus> from, TRowStatus to) = 0;
    virtual void ShowProgress(int finished) = 0;
    virtual void SetSavePath(const std::string& path) = 0;  // the running batch's output folder
    virtual void ShowFolderError(const std::string& text) = 0;
    // A start refused by a choice no batch can run with (a name pattern that names no file).
    virtual void ShowStartRefused(const std::string& text) = 0;
    virtual void CloseWindow() = 0;
};

// What the window's controls say when the start button is pressed.
struct TBatchRequest {
    const TOutputFormat* Format = kDefaultOutputFormat;
    bool AutoMode = false;
    bool ToChosenFolder = false;  // the outputs go to the chosen folder, not beside the sources
    std::string ChosenFolder;
    // Quality, size, metadata, names and dates as the window holds them; ReplaceOriginals applies
    // only beside the sources.
    ConvertSettings Options;
    int Jobs = 1;                   // conversions at once, already resolved
    bool KeepFolders = false;       // in the chosen folder, each dropped folder's sub-folders made again
    bool FolderInAutoMode = false;  // an automatic batch goes to the chosen folder too (a preset's)
};

using TranslateFunction = std::function<std::string(const std::string& key)>;

class TBatchRunner : private IBatchObserver {
public:
    TBatchRunner(IRowSource& rows, IBatchView& view, IStepExecutor& executor, TBatchConverters converters,
                 TranslateFunction translate);
    // Stops a running batch; its tools end at once.
    ~TBatchRunner() override;

    // Window thread from here on.
    TBatchPhase Phase() const { return FPhase; }
    bool Busy() const { return FPhase == TBatchPhase::Running || FPhase == TBatchPhase::Stopping; }
    TBatchEnd LastBatchEnd() const { return FLastEnd; }
    bool LastBatchStopped() const { return FLastEnd == TBatchEnd::Stopped; }
    // Only an idle window takes more rows: a running batch holds the list as it was, and after an
    // automatic batch the start button closes the program, which would lose them.
    bool CanAddRows() const { return FPhase == TBatchPhase::Idle; }

    // What the start button does: starts when idle, stops when running, closes the window when
    // finished. Never waits for the batch. A start converts the rows not converted yet (ready,
    // failed or stopped), and every row again once all have been converted.
    void StartStopOrClose(const TBatchRequest& request);
    // Stops a running batch; the rows report as the tools end.
    void Stop();
    // Stops and waits until every tool has ended and nothing unfinished is left.
    void StopAndWait();

private:
    void Start(const TBatchRequest& request);
    // Each row's own output folder under savePath, its dropped folder's sub-folders kept, made
    // now; "" for a row offered by itself.
    static std::vector<std::string> KeptFolders(const std::vector<TBatchRow>& batch,
                                                const std::string& savePath);

    // IBatchObserver, through the executor on the window thread.
    void RowStarted(int row) override;
    void RowFinished(int row, const TRowResult& result, int finished) override;
    void BatchFinished(bool stopped) override;

    IRowSource& FRows;
    IBatchView& FView;
    TranslateFunction FTranslate;
    TBatchPhase FPhase = TBatchPhase::Idle;
    bool FAutoMode = false;
    TBatchEnd FLastEnd = TBatchEnd::Completed;
    int FBatchRows = 0, FConverted = 0, FFailed = 0, FStopped = 0;
    TBatchEngine FEngine;  // last: its workers end before the rest goes
};

}  // namespace ornifex
