#include "batch/BatchEngine.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "batch/Jobs.h"
#include "engine/FileDates.h"
#include "engine/PictureLimits.h"
#include "engine/SystemMemory.h"
#include "engine/Termination.h"
#include "engine/Trash.h"

namespace ornifex {

struct TBatchEngine::TDocument {
    int row = -1;
    std::string path;
    std::vector<TPageBox> pages;
    std::vector<std::vector<std::string>> outputs;  // by page; each page task writes its own
    std::vector<TConversionResult> results;         // by page, likewise
    std::atomic<int> left{0};
    std::atomic<bool> failed{false};
};

namespace {

// A route that is not there converts nothing.
template <typename Route, typename... Args>
TConversionResult Call(const Route& route, const Args&... args) {
    if (!route) return TConversionResult(false);
    return route(args...);
}

// Runs its step when it goes.
template <typename Step>
struct TAtExit {
    Step step;
    ~TAtExit() { step(); }
};
template <typename Step>
TAtExit(Step) -> TAtExit<Step>;

}  // namespace

TBatchConverters EngineConverters() {
    TBatchConverters converters;
    converters.ConvertPDF = [](const ConvertSettings& s, const std::string& p) { return ConvertPDF(s, p); };
    converters.ConvertAI = [](const ConvertSettings& s, const std::string& p) { return ConvertAI(s, p); };
    converters.ConvertImage = [](const ConvertSettings& s, const std::string& p, const std::string& f,
                                 int percent, const std::string& source) {
        return ConvertImage(s, p, f, percent, source);
    };
    converters.PdfPages = [](const std::string& p) { return ReadPdfPages(p); };
    converters.ConvertPdfPage = [](const ConvertSettings& s, const std::string& p, int page,
                                   const TPageBox& box) { return ConvertPdfPage(s, p, page, box); };
    converters.MemoryNeed = [](const ConvertSettings& s, const TFileInfo& info) {
        return ConversionMemoryNeed(s, info.FileName, info.Format);
    };
    return converters;
}

TBatchEngine::TBatchEngine(TBatchConverters converters, IStepExecutor& executor, IBatchObserver& observer)
    : FConverters(std::move(converters)), FExecutor(executor), FObserver(observer) {}

TBatchEngine::~TBatchEngine() {
    Stop();
    Wait();
}

void TBatchEngine::Start(std::vector<TBatchRow> rows, const ConvertSettings& settings, int jobs,
                         std::vector<std::string> saveFolders) {
    Wait();
    std::lock_guard lock(FMutex);
    FStopOwner = std::make_unique<TStopSource>();
    FStop = FStopOwner.get();
    FNames = std::make_unique<TNameOrder>();
    FAdmissions = std::make_unique<TNameOrder>();
    FRows = std::move(rows);
    FSettings = settings;
    FRowSettings.clear();
    if (!saveFolders.empty() || !settings.NamePattern.empty()) {
        FRowSettings.assign(FRows.size(), settings);
        for (std::size_t i = 0; i < FRows.size() && i < saveFolders.size(); ++i)
            if (!saveFolders[i].empty()) FRowSettings[i].SavePath = saveFolders[i];
        // {n}: each row's place in the list.
        for (std::size_t i = 0; i < FRows.size(); ++i) {
            FRowSettings[i].ListPlace = static_cast<int>(i) + 1;
            FRowSettings[i].ListCount = static_cast<int>(FRows.size());
        }
    }
    FJobs = std::max(1, jobs);
    FCores = AvailableCores();
    FNextRow = 0;
    FPages.clear();
    FSplitting = 0;
    FBusy = 0;
    FFinished = 0;
    FWorkersLeft = FJobs;
    FMemory = AvailableMemory();
    FShare = FMemory / static_cast<unsigned long long>(FJobs);
    FReserved = 0;
    for (int i = 0; i < FJobs; ++i) FWorkers.emplace_back([this] { Work(); });
}

void TBatchEngine::Stop() {
    std::lock_guard lock(FMutex);
    if (FStop) FStop->RequestStop();
    FWake.notify_all();
}

void TBatchEngine::Wait() {
    for (std::thread& worker : FWorkers)
        if (worker.joinable()) worker.join();
    FWorkers.clear();
}

bool TBatchEngine::NextTask(TTask& task) {
    std::unique_lock lock(FMutex);
    for (;;) {
        // The program's end stops the tools at once, before the front end can ask for a stop.
        if (FStop->StopRequested() || TerminationRequested()) return false;
        // A document's waiting pages come before further rows, so that it finishes soon and the
        // work folder never holds more than a page per worker.
        if (!FPages.empty()) {
            task = FPages.front();
            FPages.pop_front();
            task.turn = FNames->Take();
            ++FBusy;
            return true;
        }
        // A document being counted may bring pages, which go first.
        while (FNextRow < FRows.size() && !FRows[FNextRow]) ++FNextRow;
        if (FSplitting == 0 && FNextRow < FRows.size()) {
            const int row = static_cast<int>(FNextRow++);
            task = TTask{row, nullptr, 0, FNames->Take()};
            ++FBusy;
            // Counted from here, so that no other worker takes a further row before its pages.
            if (Splits(*FRows[static_cast<std::size_t>(row)])) ++FSplitting;
            // Told under the lock, so that rows are told as started in list order.
            FExecutor.Post([this, row] { FObserver.RowStarted(row); });
            return true;
        }
        if (FSplitting == 0) return false;
        FWake.wait(lock);
    }
}

void TBatchEngine::Work() {
    TTask task;
    while (NextTask(task)) {
        if (task.document)
            RunPage(task);
        else
            RunRow(task);
        // Whatever the task did, later ones need not wait for its names or its memory any longer.
        FNames->Pass(task.turn);
        FAdmissions->Pass(task.turn);
        std::lock_guard lock(FMutex);
        --FBusy;
    }

    std::unique_lock lock(FMutex);
    if (--FWorkersLeft > 0) return;
    // The last worker: pages left waiting by a stop leave their documents stopped, with the pages
    // they did write (no other worker can add to them now).
    std::map<int, std::shared_ptr<TDocument>> unfinished;
    for (const TTask& waiting : FPages) unfinished.emplace(waiting.document->row, waiting.document);
    FPages.clear();
    const bool stopped = FStop->StopRequested();
    for (const auto& [row, document] : unfinished) {
        TRowResult result{TRowStatus::Stopped, TFailure::Stopped, {}, {}, {}};
        for (const auto& page : document->outputs)
            result.outputs.insert(result.outputs.end(), page.begin(), page.end());
        const int finished = ++FFinished;
        FExecutor.Post([this, row, result = std::move(result), finished] {
            FObserver.RowFinished(row, result, finished);
        });
    }
    lock.unlock();
    FExecutor.Post([this, stopped] { FObserver.BatchFinished(stopped); });
}

int TBatchEngine::ToolThreads() {
    // One worker leaves the tools as they are. Otherwise the cores are shared among the
    // conversions that run now or soon, so that the last file of a batch gets them all.
    std::lock_guard lock(FMutex);
    if (FJobs == 1) return 0;
    const std::size_t outstanding =
        (FRows.size() - FNextRow) + FPages.size() + static_cast<std::size_t>(FBusy);
    const int sharing =
        static_cast<int>(std::clamp<std::size_t>(outstanding, 1, static_cast<std::size_t>(FJobs)));
    return std::max(1, FCores / sharing);
}

std::optional<TBatchEngine::TMemory> TBatchEngine::Admit(unsigned long long need, long long turn) {
    // In the turns names are reserved in, so that no conversion holds memory while it waits for the
    // name of an earlier one that waits for memory.
    FAdmissions->Await(turn);
    std::unique_lock lock(FMutex);
    const TAtExit admitted{[&] { FAdmissions->Pass(turn); }};
    if (FMemory == 0) return TMemory{};
    // Beyond all the memory, a conversion is refused by the engine itself or held to it by the
    // tools' limits: waiting for the whole batch to drain first would gain nothing.
    if (need > FMemory) return TMemory{FMemory, 0};
    const unsigned long long memory = std::max(need, FShare);
    FWake.wait(lock,
               [&] { return FStop->StopRequested() || FReserved == 0 || FReserved + memory <= FMemory; });
    if (FStop->StopRequested()) return std::nullopt;
    FReserved += memory;
    return TMemory{memory, memory};
}

void TBatchEngine::Release(const TMemory& memory) {
    if (memory.held == 0) return;
    std::lock_guard lock(FMutex);
    FReserved -= memory.held;
    FWake.notify_all();
}

unsigned long long TBatchEngine::RowNeed(const TFileInfo& info, int row) {
    if (!FConverters.MemoryNeed) return 0;
    try {
        return FConverters.MemoryNeed(SettingsOf(row), info);
    } catch (...) {
        return 0;
    }
}

void TBatchEngine::RunRow(const TTask& task) {
    const TFileInfo& info = *FRows[static_cast<std::size_t>(task.row)];
    std::vector<std::string> outputs;
    // A document's pages take their memory each for itself.
    const std::optional<TMemory> memory =
        Splits(info) ? TMemory{} : Admit(RowNeed(info, task.row), task.turn);
    if (!memory) return FinishRow(task.row, TConversionResult(TFailure::Stopped), {});
    const TAtExit release{[&] { Release(*memory); }};
    const TJobScope scope(
        TJobContext{FStop, ToolThreads(), &outputs, FNames.get(), task.turn, memory->share});
    bool handedOn = false;
    const TConversionResult result = ConvertRow(info, task, handedOn);
    if (!handedOn) FinishRow(task.row, result, std::move(outputs));
}

TConversionResult TBatchEngine::ConvertRow(const TFileInfo& info, const TTask& task, bool& handedOn) {
    const int row = task.row;
    // Whatever a conversion throws, its row ends as a failure and the batch goes on: a batch
    // that never finished would leave the window refusing to close.
    try {
        if (info.Format.empty()) return TConversionResult(TFailure::NotAnImage);
        if (info.Format == "PDF") {
            if (!Splits(info)) return Call(FConverters.ConvertPDF, SettingsOf(row), info.FileName);
            TPdfPages pages;
            try {
                pages = FConverters.PdfPages(info.FileName);
            } catch (...) {
            }
            auto document = std::make_shared<TDocument>();
            document->row = row;
            document->path = info.FileName;
            document->pages = pages.pages;
            document->outputs.resize(pages.pages.size());
            document->results.resize(pages.pages.size());
            document->left = static_cast<int>(pages.pages.size());
            {
                std::lock_guard lock(FMutex);
                --FSplitting;
                if (pages.known && pages.pages.size() > 1)
                    for (int page = static_cast<int>(pages.pages.size()); page >= 2; --page)
                        FPages.push_front(TTask{row, document, page});
            }
            FWake.notify_all();
            if (!pages.known) return Call(FConverters.ConvertPDF, SettingsOf(row), info.FileName);
            if (pages.pages.empty()) return TConversionResult(TFailure::NoPage);
            handedOn = true;
            RunPage(TTask{row, document, 1, task.turn});
            return TConversionResult(false);
        }
        if (info.Format == "AI") return Call(FConverters.ConvertAI, SettingsOf(row), info.FileName);
        return Call(FConverters.ConvertImage, SettingsOf(row), info.FileName, info.Format, 0, std::string());
    } catch (...) {
        return TConversionResult(false);
    }
}

bool TBatchEngine::Splits(const TFileInfo& info) const {
    return info.Format == "PDF" && FConverters.PdfPages && FConverters.ConvertPdfPage;
}

void TBatchEngine::RunPage(const TTask& task) {
    TDocument& document = *task.document;
    const std::size_t index = static_cast<std::size_t>(task.page - 1);
    if (const std::optional<TMemory> memory = Admit(PageMemoryNeed(document.pages[index]), task.turn)) {
        const TAtExit release{[&] { Release(*memory); }};
        const TJobScope scope(TJobContext{FStop, ToolThreads(), &document.outputs[index], FNames.get(),
                                          task.turn, memory->share});
        try {
            document.results[index] = FConverters.ConvertPdfPage(SettingsOf(document.row), document.path,
                                                                 task.page, document.pages[index]);
        } catch (...) {
            document.results[index] = TConversionResult(false);
        }
    } else {
        document.results[index] = TConversionResult(TFailure::Stopped);
    }
    if (!document.results[index]) document.failed = true;
    if (--document.left == 0) {
        // The first page that failed tells why; else the first note.
        std::vector<std::string> outputs;
        for (auto& page : document.outputs) outputs.insert(outputs.end(), page.begin(), page.end());
        TConversionResult whole(true);
        for (const TConversionResult& page : document.results) {
            if (!page) {
                whole = page;
                break;
            }
            AddPageResult(whole, page, &page == &document.results.front());
            if (whole.note.empty()) whole.note = page.note;
        }
        FinishRow(document.row, whole, std::move(outputs));
    }
}

const ConvertSettings& TBatchEngine::SettingsOf(int row) const {
    return FRowSettings.empty() ? FSettings : FRowSettings[static_cast<std::size_t>(row)];
}

void TBatchEngine::FinishRow(int row, const TConversionResult& conversion, std::vector<std::string> outputs) {
    // The program's end kills the tools before the front end can ask for a stop.
    const bool stopped =
        conversion.failure == TFailure::Stopped || FStop->StopRequested() || TerminationRequested();
    TRowResult result;
    result.status = conversion ? TRowStatus::Success : (stopped ? TRowStatus::Stopped : TRowStatus::Fail);
    result.failure = conversion ? TFailure::None : (stopped ? TFailure::Stopped : conversion.failure);
    result.detail = result.failure == conversion.failure ? conversion.detail : std::string();
    result.note = conversion.note;
    result.outputs = std::move(outputs);
    result.skipped = conversion && conversion.skipped;
    result.firstFrameOf = conversion ? conversion.firstFrameOf : 0;
    if (result.skipped) result.detail = conversion.detail;
    // Once every output of the row stands: a document's pages all take the document's time.
    const TBatchRow& source = FRows[static_cast<std::size_t>(row)];
    if (conversion && SettingsOf(row).KeepDate && source)
        for (const std::string& output : result.outputs) CopyModificationTime(source->FileName, output);
    // Only after all of it stands; a source its own output replaced is in the trash already.
    if (conversion && !result.skipped && SettingsOf(row).ReplaceOriginals && source &&
        !result.outputs.empty() &&
        std::find(result.outputs.begin(), result.outputs.end(), source->FileName) == result.outputs.end()) {
        if (const TTrashOutcome trashed = MoveToTrash(source->FileName); !trashed.ok)
            result.note += (result.note.empty() ? "" : "; ") + ("the original stays: " + trashed.error);
    }
    // Counted and told under the lock, so that the count only grows as the front end sees it.
    std::lock_guard lock(FMutex);
    const int finished = ++FFinished;
    FExecutor.Post(
        [this, row, result = std::move(result), finished] { FObserver.RowFinished(row, result, finished); });
}

}  // namespace ornifex
