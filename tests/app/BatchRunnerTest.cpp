#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/BatchRunner.h"
#include "tests/support/TempDir.h"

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

// A window without a toolkit: the test's thread plays the window thread and serves the steps
// that the worker hands over, one at a time.
class FakeWindow : public IBatchWindow {
public:
    struct Row {
        std::optional<TFileInfo> info;
        std::string status = "Ready";
    };

    ~FakeWindow() override {
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        served.notify_all();
        if (worker.joinable()) worker.join();
    }

    std::string OutputFormat() const override { return format; }
    bool InAutoMode() const override { return autoMode; }
    void SetSavePath(const std::string& path) override { savePath = path; }
    std::string StartCaption() const override { return caption; }
    void SetStartCaption(const std::string& c) override { caption = c; }
    void SetStartEnabled(bool e) override { startEnabled = e; }
    void DetachFormatMenu() override { formatMenu = false; }
    void SetHomeEnabled(bool e) override { homeEnabled = e; }
    void SetConfigEnabled(bool e) override { configEnabled = e; }
    void CloseWindow() override { closed = true; }
    bool OutputToChosenFolder() const override { return chosen; }
    std::string ChosenFolder() const override { return folder; }
    void ShowFolderError(const std::string& text) override { errors.push_back(text); }
    ConvertSettings ConvertOptions() const override { return options; }
    void SetProgressMax(int m) override { progressMax = m; }
    void SetProgressPosition(int p) override {
        progress = p;
        positions.push_back(p);
    }
    void SetProgressVisible(bool v) override { progressVisible = v; }
    void SetIndicatorRunning(bool r) override { indicator = r; }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    const TFileInfo* RowInfo(int row) const override {
        return rows[static_cast<std::size_t>(row)].info ? &*rows[static_cast<std::size_t>(row)].info
                                                        : nullptr;
    }
    std::string RowStatus(int row) const override { return rows[static_cast<std::size_t>(row)].status; }
    void SetRowStatus(int row, const std::string& s) override {
        rows[static_cast<std::size_t>(row)].status = s;
        history.push_back(std::to_string(row) + ":" + s);
    }
    void SetAllRowStatus(const std::string& s) override {
        for (auto& r : rows) r.status = s;
    }
    void StartWorker(std::function<void()> body) override {
        if (worker.joinable()) worker.join();
        worker = std::thread(std::move(body));
    }
    bool RunOnWindowThread(const std::function<void()>& step) override {
        std::unique_lock lock(mutex);
        if (closing) return false;
        bool done = false;
        queue.push_back([&] {
            step();
            done = true;
        });
        pending.notify_all();
        served.wait(lock, [&] { return done || closing; });
        return done;
    }

    // Serves the worker's steps until the batch has finished; false on time-out.
    bool Pump(std::chrono::milliseconds limit = 10s) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        std::unique_lock lock(mutex);
        while (!startEnabled) {
            if (!pending.wait_until(lock, deadline, [&] { return !queue.empty(); })) return false;
            auto step = std::move(queue.front());
            queue.pop_front();
            step();
            served.notify_all();
        }
        return true;
    }

    void AddRow(const std::string& path, const std::string& fmt) {
        rows.push_back(Row{TFileInfo{path, path, fmt}, "Ready"});
    }

    std::string format = "PNG";
    bool autoMode = false;
    std::string savePath = "unset";
    std::string caption = "Convert to PNG";
    bool startEnabled = true, formatMenu = true, homeEnabled = true, configEnabled = true, closed = false;
    bool chosen = false;
    std::string folder;
    std::vector<std::string> errors;
    ConvertSettings options;
    int progressMax = 0, progress = 0;
    std::vector<int> positions;
    bool progressVisible = false, indicator = false;
    std::vector<Row> rows;
    std::vector<std::string> history;

    std::mutex mutex;
    std::condition_variable pending, served;
    std::deque<std::function<void()>> queue;
    bool closing = false;
    std::thread worker;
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

TEST(BatchRunner, RoutesEachRowByFormatAndEndsIdle) {
    FakeWindow w;
    w.AddRow("a.pdf", "PDF");
    w.AddRow("b.ai", "AI");
    w.AddRow("c.hdr.jpg", "UltraHDR");
    w.AddRow("bad.tif", "TIFF");
    w.AddRow("throws", "PNG");
    w.AddRow("noformat", "");
    w.AddRow("pdf-lower", "pdf");
    w.rows.push_back(FakeWindow::Row{std::nullopt, "Ready"});
    w.AddRow("last.png", "PNG");
    w.rows[1].status = "Success";  // an earlier batch's result is converted again

    Calls calls;
    ConvertSettings seen;
    w.options.Quality = 90;
    w.options.UseWidth = true;
    w.options.Width = 320;
    TBatchRunner runner(w, Recording(calls, &seen), English);
    runner.BtnStartClick();
    EXPECT_FALSE(w.startEnabled);
    EXPECT_FALSE(w.homeEnabled);
    EXPECT_FALSE(w.configEnabled);
    EXPECT_TRUE(w.indicator);
    EXPECT_TRUE(w.progressVisible);
    EXPECT_EQ(w.caption, "");
    EXPECT_EQ(w.progressMax, 9);
    ASSERT_TRUE(w.Pump());

    EXPECT_EQ(calls.log, (std::vector<std::string>{"pdf a.pdf", "ai b.ai", "image c.hdr.jpg UltraHDR 0 []",
                                                   "image bad.tif TIFF 0 []", "image throws PNG 0 []",
                                                   "image pdf-lower pdf 0 []", "image last.png PNG 0 []"}));
    std::vector<std::string> statuses;
    for (auto& r : w.rows) statuses.push_back(r.status);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Success", "Success", "Success", "Fail", "Fail", "Fail",
                                                  "Success", "Ready", "Success"}));
    EXPECT_EQ(w.positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 0}));
    EXPECT_EQ(w.history[0], "0:Convert");
    EXPECT_EQ(w.history[1], "0:Success");
    EXPECT_EQ(seen.SaveFormat, "PNG");
    EXPECT_EQ(seen.SavePath, "");
    EXPECT_EQ(seen.Quality, 90);
    EXPECT_TRUE(seen.UseWidth);
    EXPECT_EQ(seen.Width, 320);

    EXPECT_TRUE(w.startEnabled);
    EXPECT_TRUE(w.homeEnabled);
    EXPECT_TRUE(w.configEnabled);
    EXPECT_TRUE(w.formatMenu);
    EXPECT_FALSE(w.indicator);
    EXPECT_FALSE(w.progressVisible);
    EXPECT_EQ(w.progress, 0);
    EXPECT_EQ(w.caption, "Convert to PNG");

    // A second press converts every row again.
    calls.log.clear();
    runner.BtnStartClick();
    ASSERT_TRUE(w.Pump());
    EXPECT_EQ(calls.log.size(), 7u);
}

TEST(BatchRunner, EmptyListDoesNothing) {
    FakeWindow w;
    Calls calls;
    TBatchRunner runner(w, Recording(calls), English);
    runner.BtnStartClick();
    EXPECT_TRUE(w.startEnabled);
    EXPECT_EQ(w.caption, "Convert to PNG");
    EXPECT_FALSE(w.progressVisible);
    EXPECT_FALSE(w.closed);
    EXPECT_TRUE(w.errors.empty());
    EXPECT_EQ(w.savePath, "unset");
}

TEST(BatchRunner, ChosenFolderIsCreatedWithItsParents) {
    test::TempDir dir;
    FakeWindow w;
    w.AddRow("x.png", "PNG");
    w.chosen = true;
    w.folder = dir.file("one/two/three");
    Calls calls;
    ConvertSettings seen;
    TBatchRunner runner(w, Recording(calls, &seen), English);
    runner.BtnStartClick();
    ASSERT_TRUE(w.Pump());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "one" / "two" / "three"));
    EXPECT_EQ(seen.SavePath, dir.file("one/two/three") + "/");
    EXPECT_EQ(w.savePath, dir.file("one/two/three") + "/");

    // A folder given with its delimiter keeps just one.
    w.folder = dir.file("one") + "/";
    runner.BtnStartClick();
    ASSERT_TRUE(w.Pump());
    EXPECT_EQ(seen.SavePath, dir.file("one") + "/");
}

TEST(BatchRunner, UncreatableFolderShowsTheMessageAndStaysIdle) {
    test::TempDir dir;
    test::WriteFile(dir.file("file"), "x");
    FakeWindow w;
    w.AddRow("x.png", "PNG");
    w.rows[0].status = "Fail";
    w.chosen = true;
    w.folder = dir.file("file/sub");  // under a plain file: cannot be made
    Calls calls;
    TBatchRunner runner(w, Recording(calls), English);
    runner.BtnStartClick();
    EXPECT_EQ(w.errors, std::vector<std::string>{"Please select a folder to save to again."});
    EXPECT_TRUE(w.startEnabled);
    EXPECT_FALSE(w.progressVisible);
    EXPECT_EQ(w.rows[0].status, "Fail");
    EXPECT_FALSE(w.worker.joinable());
}

TEST(BatchRunner, AutomaticBatchIgnoresChosenFolderAndTurnsStartIntoClose) {
    FakeWindow w;
    w.autoMode = true;
    w.format = "webp";
    w.caption = "Convert to webp";
    w.chosen = true;
    w.folder = "/nonexistent-root-folder/never";
    w.AddRow("x.png", "PNG");
    Calls calls;
    ConvertSettings seen;
    TBatchRunner runner(w, Recording(calls, &seen), English);
    runner.BtnStartClick();
    ASSERT_TRUE(w.Pump());
    EXPECT_TRUE(w.errors.empty());
    EXPECT_EQ(seen.SavePath, "");
    EXPECT_EQ(seen.SaveFormat, "webp");
    EXPECT_EQ(w.caption, "webp converted");
    EXPECT_FALSE(w.formatMenu);
    EXPECT_TRUE(w.startEnabled);
    EXPECT_TRUE(w.homeEnabled);
    EXPECT_FALSE(w.configEnabled);
    EXPECT_FALSE(w.closed);
    runner.BtnStartClick();
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(calls.log.size(), 1u);
}

TEST(BatchRunner, WindowGoingAwayEndsTheWorkerQuietly) {
    Calls calls;
    auto w = std::make_unique<FakeWindow>();
    w->AddRow("x.png", "PNG");
    TBatchRunner runner(*w, Recording(calls), English);
    runner.BtnStartClick();
    w.reset();  // nobody serves the steps; the destructor must not hang
    EXPECT_TRUE(calls.log.empty());
}

TEST(FormatCaption, FillsThePlaceholderOnce) {
    EXPECT_EQ(FormatCaption("Convert to %s", "PNG"), "Convert to PNG");
    EXPECT_EQ(FormatCaption("%s 로 변환하기", "%s"), "%s 로 변환하기");
    EXPECT_EQ(FormatCaption("no placeholder", "PNG"), "no placeholder");
}

}  // namespace
}  // namespace ornifex
