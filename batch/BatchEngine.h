#pragma once
// The batch: converts a fixed list of rows with up to N conversions at once, in list order, and
// can be stopped. The memory available when it starts is shared among the conversions: each takes
// at least an equal share, a bigger one (a many-frame animation, a big page) what it needs, and
// waits, in turn, until that fits beside those running; its tools are held to what it took. No toolkit here:
// a front end (the window, the automatic mode, a terminal) hands it the rows and hears back through an
// observer whose calls reach it through its own executor.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/RowStatus.h"
#include "engine/DocumentConversion.h"
#include "engine/FileInfo.h"
#include "engine/NameOrder.h"
#include "engine/RasterConversion.h"
#include "engine/ToolControl.h"

namespace ornifex {

// The conversion routes the batch calls, on its worker threads. PdfPages and ConvertPdfPage are
// optional: with them a document's pages convert on several workers at once; without them a PDF
// goes to ConvertPDF whole.
struct TBatchConverters {
    std::function<TConversionResult(const ConvertSettings&, const std::string& path)> ConvertPDF;
    std::function<TConversionResult(const ConvertSettings&, const std::string& path)> ConvertAI;
    std::function<TConversionResult(const ConvertSettings&, const std::string& path,
                                    const std::string& format, int percent, const std::string& sourcePath)>
        ConvertImage;
    std::function<TPdfPages(const std::string& path)> PdfPages;
    std::function<TConversionResult(const ConvertSettings&, const std::string& path, int page,
                                    const TPageBox& box)>
        ConvertPdfPage;
    // Optional: what converting a row's file may take of memory at its peak; 0 (or none) for no
    // more than a job's share.
    std::function<unsigned long long(const ConvertSettings&, const TFileInfo& info)> MemoryNeed;
};

// The routes of the engine itself.
TBatchConverters EngineConverters();

// Runs steps on the front end's thread, later, in the order they were posted. Any thread may post.
class IStepExecutor {
public:
    virtual ~IStepExecutor() = default;
    virtual void Post(std::function<void()> step) = 0;
};

// How a row ended, why when it failed, a note a tool left on a success, and the outputs it made
// (a document's in page order; its reason is its first failed page's).
struct TRowResult {
    TRowStatus status = TRowStatus::Fail;
    TFailure failure = TFailure::None;
    std::string detail;
    std::string note;
    std::vector<std::string> outputs;
    bool skipped = false;                 // a success that wrote nothing: detail names the output that stood
    unsigned long long firstFrameOf = 0;  // a picture of this many frames kept only its first
};

// What the batch tells, always through the executor, so on the front end's thread and in order.
class IBatchObserver {
public:
    virtual ~IBatchObserver() = default;
    virtual void RowStarted(int row) = 0;
    // finished: rows finished so far, this one included.
    virtual void RowFinished(int row, const TRowResult& result, int finished) = 0;
    // Last of all. stopped: a stop was asked for; rows never started then never got a RowStarted.
    virtual void BatchFinished(bool stopped) = 0;
};

// A row of the batch; one without a record is passed over and never reported.
using TBatchRow = std::optional<TFileInfo>;

class TBatchEngine {
public:
    TBatchEngine(TBatchConverters converters, IStepExecutor& executor, IBatchObserver& observer);
    // Stops a batch still running and waits for its workers, whose tools end at once.
    ~TBatchEngine();
    TBatchEngine(const TBatchEngine&) = delete;
    TBatchEngine& operator=(const TBatchEngine&) = delete;

    // Front end's thread, when no batch runs: starts converting rows with jobs workers (at least 1;
    // 1 converts strictly one row after the other) and returns at once. saveFolders, when given,
    // holds each row's own output folder ("" for the settings' SavePath).
    void Start(std::vector<TBatchRow> rows, const ConvertSettings& settings, int jobs,
               std::vector<std::string> saveFolders = {});
    // Any thread: every running tool ends at once with its whole process group; rows not started
    // are not started. Returns at once.
    void Stop();
    // Front end's thread: waits until every worker has ended (its last steps are posted by then).
    void Wait();

private:
    struct TDocument;
    struct TTask {
        int row = -1;
        std::shared_ptr<TDocument> document;  // set for one page of a document
        int page = 0;
        long long turn = 0;  // its place in the order names are reserved in
    };

    void Work();                      // worker thread
    bool NextTask(TTask& task);       // worker thread; false when no work is left
    void RunRow(const TTask& task);   // worker thread
    void RunPage(const TTask& task);  // worker thread
    TConversionResult ConvertRow(const TFileInfo& info, const TTask& task, bool& handedOn);  // worker thread
    void FinishRow(int row, const TConversionResult& result,
                   std::vector<std::string> outputs);  // worker thread
    const ConvertSettings& SettingsOf(int row) const;  // worker thread
    int ToolThreads();                                 // worker thread
    bool Splits(const TFileInfo& info) const;          // its pages convert as tasks of their own
    // A conversion's memory: what its tools may take (0: no limit), and what of the batch's it holds.
    struct TMemory {
        unsigned long long share = 0;
        unsigned long long held = 0;
    };
    // Worker thread: waits until every earlier turn was admitted and need fits beside the
    // conversions running, and takes it; nothing when the batch was stopped meanwhile.
    std::optional<TMemory> Admit(unsigned long long need, long long turn);
    void Release(const TMemory& memory);                         // worker thread: gives back what Admit took
    unsigned long long RowNeed(const TFileInfo& info, int row);  // worker thread

    TBatchConverters FConverters;
    IStepExecutor& FExecutor;
    IBatchObserver& FObserver;

    std::vector<std::thread> FWorkers;
    TStopSource* FStop = nullptr;  // the running batch's; owned by FStopOwner
    std::unique_ptr<TStopSource> FStopOwner;
    // Turns taken as tasks are taken, so that same-named outputs are numbered in list order; the
    // same turns order the admissions, first come first.
    std::unique_ptr<TNameOrder> FNames;
    std::unique_ptr<TNameOrder> FAdmissions;

    // The running batch, guarded by FMutex.
    mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::vector<TBatchRow> FRows;
    ConvertSettings FSettings;
    std::vector<ConvertSettings> FRowSettings;  // rows with a folder of their own
    int FJobs = 1;
    int FCores = 1;  // the cores the tools share, read when the batch starts
    std::size_t FNextRow = 0;
    std::deque<TTask> FPages;  // pages waiting, before any further row
    int FSplitting = 0;        // workers reading a document's pages, which may bring more work
    int FBusy = 0;             // workers converting now
    int FFinished = 0;
    int FWorkersLeft = 0;
    // Memory, in bytes: all the batch may take (0: not known, and nothing waits), a job's least
    // share of it, and what running jobs hold.
    unsigned long long FMemory = 0;
    unsigned long long FShare = 0;
    unsigned long long FReserved = 0;
};

}  // namespace ornifex
