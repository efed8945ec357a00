#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "appcore/BatchRunner.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

namespace ornifex {
namespace {

using namespace std::chrono_literals;

std::string English(const std::string& key) {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"준비", "Ready"},
        {"변환", "Convert"},
        {"성공", "Success"},
        {"실패", "Fail"},
        {"%s 로 변환하기", "Convert to %s"},
        {"%s 로 변환완료", "%s converted"},
        {"저장될 폴더를 다시 입력해주세요.", "Please select a folder to save to again."}};
    for (const auto& [k, v] : table)
        if (k == key) return v;
    return key;
}

// A window without a toolkit: the test's thread plays the window thread and runs the steps that
// the workers post, in order.
class FakeWindow : public IRowSource, public IBatchView, public IStepExecutor {
public:
    struct Row {
        std::optional<TFileInfo> info;
        TRowStatus status = TRowStatus::Ready;
    };

    int RowCount() const override { return static_cast<int>(rows.size()); }
    const TFileInfo* RowInfo(int row) const override {
        const auto& r = rows[static_cast<std::size_t>(row)];
        return r.info ? &*r.info : nullptr;
    }
    TRowStatus RowStatus(int row) const override { return rows[static_cast<std::size_t>(row)].status; }
    void ShowPhase(TBatchPhase p, int rowCount) override {
        phase = p;
        phases.push_back(p);
        if (p == TBatchPhase::Running) progressMax = rowCount;
    }
    void ShowRowStatus(int row, TRowStatus s) override {
        rows[static_cast<std::size_t>(row)].status = s;
        history.push_back(std::to_string(row) + ":" + RowStatusKey(s));
    }
    void ShowRowResult(int row, const TRowResult& result) override {
        ShowRowStatus(row, result.status);
        failures.resize(rows.size());
        failures[static_cast<std::size_t>(row)] = result.failure;
    }
    void ShowSummary(int converted, int failed, int stopped) override {
        summary = {converted, failed, stopped};
    }
    void ShowNothingToConvert() override { nothingToConvert = true; }
    void ReplaceRowStatus(std::optional<TRowStatus> from, TRowStatus to) override {
        for (auto& r : rows)
            if (!from || r.status == *from) r.status = to;
    }
    void ShowProgress(int finished) override { positions.push_back(finished); }
    void SetSavePath(const std::string& path) override { savePath = path; }
    void ShowFolderError(const std::string& text) override { errors.push_back(text); }
    void ShowStartRefused(const std::string& text) override { errors.push_back(text); }
    void CloseWindow() override { closed = true; }
    void Post(std::function<void()> step) override {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(step));
        pending.notify_all();
    }

    // Runs the posted steps until the batch has finished; false on time-out.
    bool Pump(std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            std::function<void()> step;
            {
                std::unique_lock lock(mutex);
                if (!pending.wait_until(lock, deadline, [&] { return !queue.empty(); })) return false;
                step = std::move(queue.front());
                queue.pop_front();
            }
            step();
            if (phase == TBatchPhase::Idle || phase == TBatchPhase::Finished) return true;
        }
    }

    void AddRow(const std::string& path, const std::string& fmt) {
        rows.push_back(Row{TFileInfo{path, path, fmt}, TRowStatus::Ready});
    }
    std::vector<TRowStatus> Statuses() const {
        std::vector<TRowStatus> statuses;
        for (const auto& r : rows) statuses.push_back(r.status);
        return statuses;
    }

    TBatchRequest request{FindOutputFormat("PNG"), false, false, "", ConvertSettings{}, 1};
    TBatchPhase phase = TBatchPhase::Idle;
    std::vector<TBatchPhase> phases;
    std::string savePath = "unset";
    bool closed = false;
    std::vector<std::string> errors;
    int progressMax = 0;
    std::vector<int> positions;
    std::vector<Row> rows;
    std::vector<std::string> history;
    std::vector<TFailure> failures;
    std::vector<int> summary;
    bool nothingToConvert = false;

    std::mutex mutex;
    std::condition_variable pending;
    std::deque<std::function<void()>> queue;
};

struct Calls {
    std::mutex mutex;
    std::vector<std::string> log;
    void Add(const std::string& s) {
        std::lock_guard lock(mutex);
        log.push_back(s);
    }
};

TBatchConverters Recording(Calls& calls, ConvertSettings* seen = nullptr) {
    TBatchConverters c;
    c.ConvertPDF = [&calls](const ConvertSettings&, const std::string& p) {
        calls.Add("pdf " + p);
        return true;
    };
    c.ConvertAI = [&calls](const ConvertSettings&, const std::string& p) {
        calls.Add("ai " + p);
        return true;
    };
    c.ConvertImage = [&calls, seen](const ConvertSettings& s, const std::string& p, const std::string& f,
                                    int percent, const std::string& source) {
        if (seen) *seen = s;
        calls.Add("image " + p + " " + f + " " + std::to_string(percent) + " [" + source + "]");
        if (p == "throws") throw std::runtime_error("tool died");
        return p.find("bad") == std::string::npos;
    };
    return c;
}

using S = TRowStatus;

TEST(BatchRunner, RoutesEachRowByFormatAndEndsIdle) {
    FakeWindow w;
    w.AddRow("a.pdf", "PDF");
    w.AddRow("b.ai", "AI");
    w.AddRow("c.hdr.jpg", "UltraHDR");
    w.AddRow("bad.tif", "TIFF");
    w.AddRow("throws", "PNG");
    w.AddRow("noformat", "");
    w.AddRow("pdf-lower", "pdf");
    w.rows.push_back(FakeWindow::Row{std::nullopt, S::Ready});
    w.AddRow("last.png", "PNG");

    Calls calls;
    ConvertSettings seen;
    w.request.Options.Quality = 90;
    w.request.Options.UseWidth = true;
    w.request.Options.Width = 320;
    TBatchRunner runner(w, w, w, Recording(calls, &seen), English);
    runner.StartStopOrClose(w.request);
    EXPECT_EQ(w.phase, TBatchPhase::Running);
    EXPECT_EQ(w.progressMax, 8) << "the rows with a record";
    ASSERT_TRUE(w.Pump());

    EXPECT_EQ(calls.log, (std::vector<std::string>{"pdf a.pdf", "ai b.ai", "image c.hdr.jpg UltraHDR 0 []",
                                                   "image bad.tif TIFF 0 []", "image throws PNG 0 []",
                                                   "image pdf-lower pdf 0 []", "image last.png PNG 0 []"}));
    EXPECT_EQ(w.Statuses(), (std::vector<S>{S::Success, S::Success, S::Success, S::Fail, S::Fail, S::Fail,
                                            S::Success, S::Ready, S::Success}));
    // One row at a time, in list order; the bar counts finished rows.
    EXPECT_EQ(w.positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(w.history[0], "0:변환");
    EXPECT_EQ(w.history[1], "0:성공");
    EXPECT_EQ(w.history[2], "1:변환");
    EXPECT_EQ(seen.SaveFormat, FindOutputFormat("PNG"));
    EXPECT_EQ(seen.SavePath, "");
    EXPECT_EQ(seen.Quality, 90);
    EXPECT_TRUE(seen.UseWidth);
    EXPECT_EQ(seen.Width, 320);
    EXPECT_EQ(w.phases, (std::vector<TBatchPhase>{TBatchPhase::Running, TBatchPhase::Idle}));
    EXPECT_EQ(w.summary, (std::vector<int>{5, 3, 0}));
    EXPECT_EQ(w.failures[5], TFailure::NotAnImage) << "a row without a format name";

    // A second press tries the rows that failed again, and only them.
    calls.log.clear();
    runner.StartStopOrClose(w.request);
    EXPECT_EQ(w.progressMax, 3);
    ASSERT_TRUE(w.Pump());
    EXPECT_EQ(calls.log, (std::vector<std::string>{"image bad.tif TIFF 0 []", "image throws PNG 0 []"}));
    EXPECT_EQ(w.summary, (std::vector<int>{0, 3, 0}));
}

TEST(BatchRunner, AStartConvertsWhatIsNotConvertedYetAndEverythingOnceAllIs) {
    FakeWindow w;
    // As a stop, a failure and a file added since leave a list.
    const std::vector<S> before{S::Success, S::Fail, S::Stopped, S::Ready, S::Success};
    for (std::size_t i = 0; i < before.size(); ++i) {
        w.AddRow("row" + std::to_string(i), "PNG");
        w.rows[i].status = before[i];
    }
    Calls calls;
    TBatchRunner runner(w, w, w, Recording(calls), English);
    runner.StartStopOrClose(w.request);
    EXPECT_EQ(w.progressMax, 3);
    EXPECT_EQ(w.Statuses(), (std::vector<S>{S::Success, S::Ready, S::Ready, S::Ready, S::Success}))
        << "the converted rows keep their word while the others wait";
    ASSERT_TRUE(w.Pump());
    EXPECT_EQ(calls.log, (std::vector<std::string>{"image row1 PNG 0 []", "image row2 PNG 0 []",
                                                   "image row3 PNG 0 []"}));
    EXPECT_EQ(w.positions, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(w.summary, (std::vector<int>{3, 0, 0}));
    for (const std::string& step : w.history)
        EXPECT_TRUE(step[0] != '0' && step[0] != '4') << step << ": a converted row was touched";

    // Every row converted: the next start converts them all again.
    calls.log.clear();
    runner.StartStopOrClose(w.request);
    EXPECT_EQ(w.progressMax, 5);
    ASSERT_TRUE(w.Pump());
    EXPECT_EQ(calls.log.size(), 5u);
    EXPECT_EQ(w.Statuses(), std::vector<S>(5, S::Success));
}

TEST(BatchRunner, EmptyListDoesNothing) {
    FakeWindow w;
    Calls calls;
    TBatchRunner runner(w, w, w, Recording(calls), English);
    runner.StartStopOrClose(w.request);
    EXPECT_EQ(w.phase, TBatchPhase::Idle);
    EXPECT_TRUE(w.phases.empty());
    EXPECT_FALSE(w.closed);
    EXPECT_TRUE(w.errors.empty());
    EXPECT_EQ(w.savePath, "unset");
    EXPECT_FALSE(w.nothingToConvert);
    EXPECT_TRUE(runner.CanAddRows());

    // An automatic batch with nothing in it ends at once and says so, with no summary of nothing.
    w.request.AutoMode = true;
    runner.StartStopOrClose(w.request);
    EXPECT_EQ(w.phase, TBatchPhase::Finished);
    EXPECT_EQ(runner.LastBatchEnd(), TBatchEnd::NothingToConvert);
    EXPECT_TRUE(w.nothingToConvert);
    EXPECT_TRUE(w.summary.empty());
    EXPECT_FALSE(runner.CanAddRows());
    EXPECT_TRUE(calls.log.empty());
}

TEST(BatchRunner, ChosenFolderIsCreatedWithItsParents) {
    test::TempDir dir;
    FakeWindow w;
    w.AddRow("x.png", "PNG");
    w.request.ToChosenFolder = true;
    w.request.ChosenFolder = dir.file("one/two/three");
    Calls calls;
    ConvertSettings seen;
    TBatchRunner runner(w, w, w, Recording(calls, &seen), English);
    runner.StartStopOrClose(w.request);
    ASSERT_TRUE(w.Pump());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "one" / "two" / "three"));
    EXPECT_EQ(seen.SavePath, dir.file("one/two/three") + "/");
    EXPECT_EQ(w.savePath, dir.file("one/two/three") + "/");

    // A folder given with its delimiter keeps just one.
    w.request.ChosenFolder = dir.file("one") + "/";
    runner.StartStopOrClose(w.request);
    ASSERT_TRUE(w.Pump());
    EXPECT_EQ(seen.SavePath, dir.file("one") + "/");
}

// Originals give way only to outputs beside them; sub-folders are kept only in the one folder.
TEST(BatchRunner, OriginalsAreReplacedOnlyBesideTheSourcesAndSubFoldersKeptOnlyInTheChosenFolder) {
    test::TempDir dir;
    FakeWindow w;
    w.rows.push_back(FakeWindow::Row{TFileInfo{"/in/trip/day2/x.png", "x.png", "PNG", "/in/trip"}, S::Ready});
    w.request.Options.ReplaceOriginals = true;
    w.request.KeepFolders = true;
    Calls calls;
    ConvertSettings seen;
    TBatchRunner runner(w, w, w, Recording(calls, &seen), English);
    runner.StartStopOrClose(w.request);
    ASSERT_TRUE(w.Pump());
    EXPECT_TRUE(seen.ReplaceOriginals);
    EXPECT_EQ(seen.SavePath, "") << "beside the sources, no folders to keep";

    w.request.ToChosenFolder = true;
    w.request.ChosenFolder = dir.file("out");
    runner.StartStopOrClose(w.request);
    ASSERT_TRUE(w.Pump());
    EXPECT_FALSE(seen.ReplaceOriginals);
    EXPECT_EQ(seen.SavePath, dir.file("out/trip/day2/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("out/trip/day2")));

    w.request.KeepFolders = false;
    runner.StartStopOrClose(w.request);
    ASSERT_TRUE(w.Pump());
    EXPECT_EQ(seen.SavePath, dir.file("out") + "/");
}

TEST(BatchRunner, UncreatableFolderShowsTheMessageAndStaysIdle) {
    test::TempDir dir;
    test::WriteFile(dir.file("file"), "x");
    FakeWindow w;
    w.AddRow("x.png", "PNG");
    w.rows[0].status = S::Fail;
    w.request.ToChosenFolder = true;
    w.request.ChosenFolder = dir.file("file/sub");  // under a plain file: cannot be made
    Calls calls;
    TBatchRunner runner(w, w, w, Recording(calls), English);
    runner.StartStopOrClose(w.request);
    EXPECT_EQ(w.errors, std::vector<std::string>{"Please select a folder to save to again.\n" +
                                                 dir.file("file/sub") + " (Not a directory)"});
    EXPECT_EQ(w.phase, TBatchPhase::Idle);
    EXPECT_TRUE(w.phases.empty());
    EXPECT_EQ(w.rows[0].status, S::Fail);
    EXPECT_TRUE(calls.log.empty());
}

TEST(BatchRunner, AutomaticBatchIgnoresChosenFolderAndTurnsStartIntoClose) {
    FakeWindow w;
    w.request.AutoMode = true;
    w.request.Format = FindOutputFormat("webp");
    w.request.ToChosenFolder = true;
    w.request.ChosenFolder = "/nonexistent-root-folder/never";
    w.AddRow("x.png", "PNG");
    Calls calls;
    ConvertSettings seen;
    TBatchRunner runner(w, w, w, Recording(calls, &seen), English);
    runner.StartStopOrClose(w.request);
    ASSERT_TRUE(w.Pump());
    EXPECT_TRUE(w.errors.empty());
    EXPECT_EQ(seen.SavePath, "");
    EXPECT_EQ(seen.SaveFormat->Name, "WEBP");
    EXPECT_EQ(w.phase, TBatchPhase::Finished);
    EXPECT_EQ(runner.LastBatchEnd(), TBatchEnd::Completed);
    EXPECT_FALSE(runner.CanAddRows()) << "the next press closes the program: a row added now would be lost";
    EXPECT_FALSE(w.closed);
    runner.StartStopOrClose(w.request);
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(calls.log.size(), 1u);
}

// Conversions that count how many run at once. The first ones hold until as many run together as
// the batch should allow, so that the count shows what the batch allows, not how fast its threads
// happen to start; each then runs on a little, as a tool would, so that a batch allowing more shows
// that too.
struct Overlap {
    explicit Overlap(int allowedAtOnce) : allowed(allowedAtOnce) {}
    std::mutex mutex;
    std::condition_variable changed;
    const int allowed;
    int now = 0, most = 0;
    std::vector<std::string> started;
    void Enter(const std::string& what) {
        std::unique_lock lock(mutex);
        most = std::max(most, ++now);
        started.push_back(what);
        changed.notify_all();
        changed.wait_for(lock, 10s, [&] { return most >= allowed; });
    }
    void Leave() {
        std::this_thread::sleep_for(20ms);
        std::lock_guard lock(mutex);
        --now;
    }
};

TBatchConverters Slow(Overlap& overlap) {
    TBatchConverters c;
    c.ConvertImage = [&overlap](const ConvertSettings&, const std::string& p, const std::string&, int,
                                const std::string&) {
        overlap.Enter(p);
        overlap.Leave();
        return p.find("bad") == std::string::npos;
    };
    c.ConvertPDF = [](const ConvertSettings&, const std::string&) { return false; };
    c.PdfPages = [](const std::string&) {
        TPdfPages pages;
        pages.known = true;
        pages.pages.resize(6);
        return pages;
    };
    c.ConvertPdfPage = [&overlap](const ConvertSettings&, const std::string& p, int page, const TPageBox&) {
        overlap.Enter(p + "#" + std::to_string(page));
        overlap.Leave();
        return !(p.find("bad") != std::string::npos && page == 4);
    };
    return c;
}

TEST(BatchRunner, SeveralConversionsRunAtOnceAndResultsLandOnTheirRows) {
    FakeWindow w;
    for (int i = 0; i < 8; ++i) w.AddRow((i == 5 ? "bad" : "ok") + std::to_string(i), "PNG");
    w.request.Jobs = 4;
    Overlap overlap(4);
    TBatchRunner runner(w, w, w, Slow(overlap), English);
    runner.StartStopOrClose(w.request);
    ASSERT_TRUE(w.Pump());
    EXPECT_EQ(overlap.most, 4);
    EXPECT_EQ(w.Statuses(), (std::vector<S>{S::Success, S::Success, S::Success, S::Success, S::Success,
                                            S::Fail, S::Success, S::Success}));
    EXPECT_EQ(w.positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Rows start in list order.
    std::vector<std::string> started;
    for (const std::string& h : w.history)
        if (h.find("변환") != std::string::npos) started.push_back(h);
    EXPECT_EQ(started, (std::vector<std::string>{"0:변환", "1:변환", "2:변환", "3:변환", "4:변환", "5:변환",
                                                 "6:변환", "7:변환"}));
}

TEST(BatchRunner, PagesOfADocumentConvertOnSeveralWorkersAndAllMustSucceed) {
    FakeWindow w;
    w.AddRow("good.pdf", "PDF");
    w.AddRow("bad.pdf", "PDF");
    w.request.Jobs = 3;
    Overlap overlap(3);
    TBatchRunner runner(w, w, w, Slow(overlap), English);
    runner.StartStopOrClose(w.request);
    ASSERT_TRUE(w.Pump());
    EXPECT_EQ(overlap.most, 3);
    EXPECT_EQ(overlap.started.size(), 12u);
    EXPECT_EQ(w.Statuses(), (std::vector<S>{S::Success, S::Fail}));
    // A document's pages go before further rows.
    std::vector<std::string> first(overlap.started.begin(), overlap.started.begin() + 6);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"good.pdf#1", "good.pdf#2", "good.pdf#3", "good.pdf#4",
                                               "good.pdf#5", "good.pdf#6"}));
}

// Conversions that run, as a tool would, until the batch's stop ends them; "row0" converts at once.
struct Holding {
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    std::atomic<int> endedByStop{0};  // rather than by the test's time limit
};

TBatchConverters UntilStopped(Holding& held) {
    TBatchConverters c;
    c.ConvertImage = [&held](const ConvertSettings&, const std::string& p, const std::string&, int,
                             const std::string&) {
        if (p == "row0") return true;
        ++held.started;
        const TStopSource* stop = CurrentJob().Stop;
        if (test::WaitUntil([stop] { return stop->StopRequested(); })) ++held.endedByStop;
        ++held.ended;
        return false;
    };
    return c;
}

TEST(BatchRunner, StopEndsTheRunningConversionsAndLeavesTheRestStopped) {
    FakeWindow w;
    for (int i = 0; i < 6; ++i) w.AddRow("row" + std::to_string(i), "PNG");
    w.request.Jobs = 2;
    Holding held;
    TBatchRunner runner(w, w, w, UntilStopped(held), English);
    runner.StartStopOrClose(w.request);
    ASSERT_TRUE(test::WaitUntil([&] { return held.started == 2; }));
    runner.StartStopOrClose(w.request);  // the start button stops while a batch runs
    EXPECT_EQ(w.phase, TBatchPhase::Stopping);
    ASSERT_TRUE(w.Pump());
    EXPECT_EQ(w.phase, TBatchPhase::Idle);
    EXPECT_TRUE(runner.LastBatchStopped());
    EXPECT_EQ(w.Statuses(),
              (std::vector<S>{S::Success, S::Stopped, S::Stopped, S::Stopped, S::Stopped, S::Stopped}));
    EXPECT_EQ(w.summary, (std::vector<int>{1, 0, 5}));
    EXPECT_EQ(held.endedByStop, 2);
}

TEST(BatchRunner, AStoppedAutomaticBatchStillEndsAsACloseButton) {
    FakeWindow w;
    w.request.AutoMode = true;
    for (int i = 1; i <= 3; ++i) w.AddRow("row" + std::to_string(i), "PNG");
    Holding held;
    TBatchRunner runner(w, w, w, UntilStopped(held), English);
    runner.StartStopOrClose(w.request);
    ASSERT_TRUE(test::WaitUntil([&] { return held.started == 1; }));
    runner.Stop();
    ASSERT_TRUE(w.Pump());
    EXPECT_EQ(w.phase, TBatchPhase::Finished);
    EXPECT_TRUE(runner.LastBatchStopped());
    runner.StartStopOrClose(w.request);
    EXPECT_TRUE(w.closed);
}

TEST(BatchRunner, RunnerGoingAwayMidBatchStopsItAndWaitsForItsWorkers) {
    FakeWindow w;
    for (int i = 1; i <= 4; ++i) w.AddRow("row" + std::to_string(i), "PNG");
    w.request.Jobs = 2;
    Holding held;
    {
        TBatchRunner runner(w, w, w, UntilStopped(held), English);
        runner.StartStopOrClose(w.request);
        ASSERT_TRUE(test::WaitUntil([&] { return held.started == 2; }));
    }  // nobody runs the steps; the destructor must not hang
    // The running conversions were stopped and had returned before the runner was gone, and no
    // further row started.
    EXPECT_EQ(held.started, 2);
    EXPECT_EQ(held.ended, 2);
    EXPECT_EQ(held.endedByStop, 2);
    // Nothing reached the view but through the window thread's steps, which nobody ran here (they
    // name the runner, so a real window drops them with itself).
    EXPECT_EQ(w.phases, std::vector<TBatchPhase>{TBatchPhase::Running});
    EXPECT_TRUE(w.history.empty());
    EXPECT_TRUE(w.positions.empty());
}

}  // namespace
}  // namespace ornifex
