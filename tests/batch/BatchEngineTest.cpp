// The batch engine with the real tools: conversions at once, stopping, tools that die, documents.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "batch/BatchEngine.h"
#include "engine/FileFormat.h"
#include "engine/FileInfo.h"
#include "engine/NameOrder.h"
#include "engine/SystemMemory.h"
#include "tests/batch/support/Processes.h"
#include "tests/engine/support/Images.h"
#include "tests/support/Wait.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildrenOf;
using test::FolderEntries;
using test::Probe;

// The test's thread plays the front end: it runs the posted steps in order.
class Front : public IStepExecutor, public IBatchObserver {
public:
    void Post(std::function<void()> step) override {
        std::lock_guard lock(mutex);
        steps.push_back(std::move(step));
        ready.notify_all();
    }
    void RowStarted(int row) override { statuses[static_cast<std::size_t>(row)] = TRowStatus::Converting; }
    void RowFinished(int row, const TRowResult& result, int) override {
        statuses[static_cast<std::size_t>(row)] = result.status;
        failures[static_cast<std::size_t>(row)] = result.failure;
        outputs[static_cast<std::size_t>(row)] = result.outputs;
    }
    void BatchFinished(bool wasStopped) override {
        finished = true;
        stopped = wasStopped;
    }
    // Runs steps until the batch has finished, or until the time is up (false).
    bool Pump(std::chrono::seconds limit = 120s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!finished) {
            std::function<void()> step;
            {
                std::unique_lock lock(mutex);
                if (!ready.wait_until(lock, deadline, [&] { return !steps.empty(); })) return false;
                step = std::move(steps.front());
                steps.pop_front();
            }
            step();
        }
        return true;
    }

    std::vector<TRowStatus> statuses;
    std::vector<TFailure> failures;
    std::vector<std::vector<std::string>> outputs;
    bool finished = false, stopped = false;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> steps;
};

class BatchEngineTest : public test::ConversionSandbox {
protected:
    std::vector<TBatchRow> Rows(const std::vector<std::string>& names) {
        std::vector<TBatchRow> rows;
        for (const std::string& name : names) {
            const std::string path = dir_.file(name);
            rows.push_back(TFileInfo{path, name, DetectFileFormat(path)});
        }
        front.statuses.assign(rows.size(), TRowStatus::Ready);
        front.outputs.assign(rows.size(), {});
        front.failures.assign(rows.size(), TFailure::None);
        return rows;
    }
    // A document that Ghostscript runs for ever.
    void MakeLoopingDocument(const std::string& name) { test::WriteFile(dir_.file(name), "\n{ } loop\n"); }
    // Waits until count tools of that name run below this process.
    static bool WaitForTools(const std::string& name, std::size_t count) {
        return test::WaitUntil([&] {
            const auto children = ChildrenOf(::getpid());
            return static_cast<std::size_t>(std::count(children.begin(), children.end(), name)) >= count;
        });
    }

    Front front;
};

using S = TRowStatus;

// Conversions in the test's own process that each take a moment, telling how many run beside
// them and what memory their job was given.
struct MeasuredConversions {
    std::atomic<int> running{0};
    std::mutex mutex;
    std::map<std::string, std::pair<int, unsigned long long>> seen;  // by name: most beside it, its share

    TBatchConverters Converters(std::function<unsigned long long(const std::string& name)> need) {
        TBatchConverters converters;
        converters.ConvertImage = [this](const ConvertSettings&, const std::string& path, const std::string&,
                                         int, const std::string&) {
            ++running;
            int most = 0;
            const auto stopped = [] { return CurrentJob().Stop && CurrentJob().Stop->StopRequested(); };
            for (int i = 0; i < 20 && !stopped(); ++i) {
                most = std::max(most, running.load());
                std::this_thread::sleep_for(5ms);
            }
            --running;
            std::lock_guard lock(mutex);
            seen[fs::path(path).filename().string()] = {most, CurrentJob().MemoryBytes};
            return stopped() ? TConversionResult(TFailure::Stopped) : TConversionResult(true);
        };
        converters.MemoryNeed = [need](const ConvertSettings&, const TFileInfo& info) {
            return need(info.Title);
        };
        return converters;
    }
};

std::vector<TBatchRow> NamedRows(const std::vector<std::string>& names, Front& front) {
    std::vector<TBatchRow> rows;
    for (const std::string& name : names) rows.push_back(TFileInfo{"/nowhere/" + name, name, "PNG"});
    front.statuses.assign(rows.size(), TRowStatus::Ready);
    front.outputs.assign(rows.size(), {});
    front.failures.assign(rows.size(), TFailure::None);
    return rows;
}

TEST_F(BatchEngineTest, SeveralToolsRunAtOnceAndEachResultLandsOnItsRow) {
    std::vector<std::string> names;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "photo" + std::to_string(i) + ".png";
        if (i == 4)
            test::WriteFile(dir_.file(name), "\x89PNG\r\n\x1a\n but no picture");
        else
            test::MakeImage(dir_.file(name),
                            {"-size", std::to_string(1600 + 8 * i) + "x1200", "xc:gray", "+noise", "Random"});
        names.push_back(name);
    }
    std::atomic<bool> watching{true};
    std::atomic<long> most{0};
    std::thread watcher([&] {
        while (watching) {
            const auto children = ChildrenOf(::getpid());
            // A process is named after the vendor link it was started through.
            most = std::max<long>(most, std::count(children.begin(), children.end(), "magick"));
            // A sample every few milliseconds: the real tools cannot be held, and these pictures
            // are made big enough that each runs far longer than that.
            std::this_thread::sleep_for(2ms);
        }
    });
    {
        TBatchEngine engine(EngineConverters(), front, front);
        engine.Start(Rows(names), test::Settings("PNG"), 3);
        ASSERT_TRUE(front.Pump());
    }
    watching = false;
    watcher.join();
    EXPECT_EQ(most, 3) << "conversions running at once";
    EXPECT_FALSE(front.stopped);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        if (i == 4) {
            EXPECT_EQ(front.statuses[4], S::Fail);
            EXPECT_FALSE(fs::exists(dir_.file("photo4 (1).png")));
            continue;
        }
        EXPECT_EQ(front.statuses[static_cast<std::size_t>(i)], S::Success);
        EXPECT_EQ(front.outputs[static_cast<std::size_t>(i)],
                  std::vector<std::string>{dir_.file("photo" + std::to_string(i) + " (1).png")});
        EXPECT_EQ(Probe(dir_.file("photo" + std::to_string(i) + " (1).png")).width, 1600 + 8 * i);
    }
    EXPECT_TRUE(ChildrenOf(::getpid()).empty());
}

TEST_F(BatchEngineTest, ConversionsRunAtOnceOnlyAsFarAsTheirMemoryAllows) {
    // Two that need 80% of the memory each run alone, in their turn; the rest share it equally.
    const unsigned long long memory = AvailableMemory();
    ASSERT_GT(memory, 0u);
    MeasuredConversions conversions;
    TBatchEngine engine(conversions.Converters([&](const std::string& name) {
        return name.rfind("big", 0) == 0 ? memory / 10 * 8 : 0;
    }),
                        front, front);
    const std::vector<std::string> names{"a", "b", "c", "d", "big1", "big2", "e", "f", "g", "h"};
    engine.Start(NamedRows(names, front), test::Settings("PNG"), 4);
    ASSERT_TRUE(front.Pump());
    EXPECT_EQ(front.statuses, std::vector<S>(names.size(), S::Success));
    int mostBesideSmall = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto [most, share] = conversions.seen.at(name);
        if (name.rfind("big", 0) == 0) {
            EXPECT_EQ(most, 1);
            EXPECT_EQ(share, memory / 10 * 8);
        } else {
            mostBesideSmall = std::max(mostBesideSmall, most);
            EXPECT_NEAR(static_cast<double>(share), static_cast<double>(memory) / 4,
                        static_cast<double>(memory) / 20);
        }
    }
    EXPECT_EQ(mostBesideSmall, 4);
}

// A conversion admitted to memory waits for the names of earlier rows; were it admitted before an
// earlier row that then waits for memory it holds, neither would ever go on.
TEST_F(BatchEngineTest, MemoryIsAdmittedInTheOrderNamesAreReserved) {
    const unsigned long long memory = AvailableMemory();
    ASSERT_GT(memory, 0u);
    TBatchConverters converters;
    std::mutex mutex;
    std::vector<std::string> named;
    converters.ConvertImage = [&](const ConvertSettings&, const std::string& path, const std::string&, int,
                                  const std::string&) {
        const TNameTurn turn;  // as an output's name is reserved
        std::lock_guard lock(mutex);
        named.push_back(fs::path(path).filename().string());
        return TConversionResult(true);
    };
    // The first row is slow to weigh, so the big second one asks for its memory first.
    converters.MemoryNeed = [&](const ConvertSettings&, const TFileInfo& info) -> unsigned long long {
        if (info.Title == "big") return memory / 10 * 8;
        std::this_thread::sleep_for(200ms);
        return 0;
    };
    TBatchEngine engine(converters, front, front);
    engine.Start(NamedRows({"small", "big"}, front), test::Settings("PNG"), 2);
    ASSERT_TRUE(front.Pump(60s)) << "the batch never ended";
    EXPECT_EQ(front.statuses, (std::vector<S>{S::Success, S::Success}));
    EXPECT_EQ(named, (std::vector<std::string>{"small", "big"}));
}

TEST_F(BatchEngineTest, AStopReachesConversionsWaitingForMemory) {
    const unsigned long long memory = AvailableMemory();
    MeasuredConversions conversions;
    std::atomic<bool> secondWeighed{false};  // then it asks for its memory at once
    TBatchEngine engine(conversions.Converters([&](const std::string& name) {
        if (name == "big2") secondWeighed = true;
        return memory / 10 * 6;
    }),
                        front, front);
    engine.Start(NamedRows({"big1", "big2"}, front), test::Settings("PNG"), 2);
    ASSERT_TRUE(test::WaitUntil([&] { return conversions.running > 0 && secondWeighed; }));
    engine.Stop();
    ASSERT_TRUE(front.Pump());
    EXPECT_EQ(front.statuses, (std::vector<S>{S::Stopped, S::Stopped}));
    EXPECT_EQ(conversions.seen.count("big2"), 0u) << "the second started after the stop";
}

TEST_F(BatchEngineTest, AStopEndsEveryToolAndLeavesNothingUnfinished) {
    MakeLoopingDocument("loop1.ai");
    MakeLoopingDocument("loop2.ai");
    test::MakePng(dir_.file("a.png"), 64, 48);
    test::MakePng(dir_.file("b.png"), 64, 48);
    TBatchEngine engine(EngineConverters(), front, front);
    engine.Start(Rows({"loop1.ai", "loop2.ai", "a.png", "b.png"}), test::Settings("JPG"), 2);
    ASSERT_TRUE(WaitForTools("gs", 2));
    const auto asked = std::chrono::steady_clock::now();
    engine.Stop();
    ASSERT_TRUE(front.Pump());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
    EXPECT_TRUE(front.stopped);
    // Those stopped while converting say so; those never reached are left for the front end.
    EXPECT_EQ(front.statuses, (std::vector<S>{S::Stopped, S::Stopped, S::Ready, S::Ready}));
    EXPECT_EQ(front.failures[0], TFailure::Stopped);
    EXPECT_TRUE(ChildrenOf(::getpid()).empty()) << "a tool outlived the stop";
    EXPECT_EQ(FolderEntries(dir_.str()),
              (std::vector<std::string>{"a.png", "b.png", "loop1.ai", "loop2.ai"}));
}

TEST_F(BatchEngineTest, AToolKilledByASignalFailsItsRow) {
    MakeLoopingDocument("loop.ai");
    test::MakePng(dir_.file("after.png"), 64, 48);
    TBatchEngine engine(EngineConverters(), front, front);
    engine.Start(Rows({"loop.ai", "after.png"}), test::Settings("PNG"), 1);
    ASSERT_TRUE(WaitForTools("gs", 1));
    // Someone else's kill, not a stop: the tool printed nothing and the batch goes on.
    for (const pid_t pid : test::ChildPids(::getpid(), "gs")) ::kill(pid, SIGKILL);
    ASSERT_TRUE(front.Pump());
    EXPECT_EQ(front.statuses, (std::vector<S>{S::Fail, S::Success}));
    EXPECT_EQ(front.failures[0], TFailure::Killed);
    EXPECT_EQ(FolderEntries(dir_.str()), (std::vector<std::string>{"after (1).png", "after.png", "loop.ai"}));
}

TEST_F(BatchEngineTest, DocumentPagesConvertAtOnceAndAMissingPageFailsItsDocument) {
    test::MakePdf(dir_.file("report.pdf"), 5, 144, 108);
    test::WriteFile(dir_.file("broken.pdf"),
                    test::PdfWithPageBoxes({"[0 0 200 100]", "[0 0 0 0]", "[0 0 200 100]"}));
    TBatchEngine engine(EngineConverters(), front, front);
    engine.Start(Rows({"report.pdf", "broken.pdf"}), test::Settings("PNG"), 3);
    ASSERT_TRUE(front.Pump());
    EXPECT_EQ(front.statuses, (std::vector<S>{S::Success, S::Fail}));
    EXPECT_EQ(front.failures[1], TFailure::NoPage) << "the first page that failed tells why";
    EXPECT_EQ(FolderEntries(dir_.str()),
              (std::vector<std::string>{"broken-001.png", "broken-003.png", "broken.pdf", "report-001.png",
                                        "report-002.png", "report-003.png", "report-004.png",
                                        "report-005.png", "report.pdf"}));
    EXPECT_EQ(Probe(dir_.file("report-005.png")).width, 192);
    // A document's outputs are told in page order, whichever worker made them.
    EXPECT_EQ(front.outputs[0],
              (std::vector<std::string>{dir_.file("report-001.png"), dir_.file("report-002.png"),
                                        dir_.file("report-003.png"), dir_.file("report-004.png"),
                                        dir_.file("report-005.png")}));
    EXPECT_EQ(front.outputs[1],
              (std::vector<std::string>{dir_.file("broken-001.png"), dir_.file("broken-003.png")}));
}

// Same-named files for one folder are numbered by their places in the list, however the work is
// shared out: a document whose big pages draw slowly still gets the plain names before a small one
// listed after it, and pictures started at once get theirs in list order.
TEST_F(BatchEngineTest, SameNamedOutputsAreNumberedInListOrderInEveryRun) {
    fs::create_directories(dir_.file("big"));
    fs::create_directories(dir_.file("small"));
    test::MakePdf(dir_.file("big/doc.pdf"), 2, 700, 700);
    test::MakePdf(dir_.file("small/doc.pdf"), 2, 72, 72);
    std::vector<std::string> names{"big/doc.pdf", "small/doc.pdf"};
    constexpr int kPictures = 12;
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = "d" + std::to_string(i) + "/a.png";
        fs::create_directories(fs::path(dir_.file(name)).parent_path());
        test::MakeSolidImage(dir_.file(name), std::to_string(10 + i) + "x10");
        names.push_back(name);
    }
    // What each row must get: its width tells which row an output came from.
    std::map<std::string, int> expected{{"doc-001.jpg", 933},
                                        {"doc-002.jpg", 933},
                                        {"doc-001 (1).jpg", 96},
                                        {"doc-002 (1).jpg", 96},
                                        {"a.jpg", 10}};
    for (int i = 1; i < kPictures; ++i) expected["a (" + std::to_string(i) + ").jpg"] = 10 + i;

    ConvertSettings settings = test::Settings("JPG");
    settings.SavePath = dir_.file("out");
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir_.file("out"));
        fs::create_directory(dir_.file("out"));
        Front each;
        each.statuses.assign(names.size(), S::Ready);
        each.failures.assign(names.size(), TFailure::None);
        each.outputs.assign(names.size(), {});
        std::vector<TBatchRow> rows;
        for (const std::string& name : names)
            rows.push_back(TFileInfo{dir_.file(name), name, DetectFileFormat(dir_.file(name))});
        TBatchEngine engine(EngineConverters(), each, each);
        engine.Start(rows, settings, 6);
        ASSERT_TRUE(each.Pump());
        std::map<std::string, int> got;
        for (const std::string& name : FolderEntries(dir_.file("out")))
            got[name] = Probe(dir_.file("out/" + name)).width;
        ASSERT_EQ(got, expected);
    }
}

// A TIFF's pages and a PostScript file's pages reserve all their names in their row's turn: a slow
// first row keeps the plain names however fast a same-named row after it converts.
TEST_F(BatchEngineTest, PagesOfTiffsAndPostScriptAreNumberedInListOrder) {
    for (const char* folder : {"big", "small"}) fs::create_directories(dir_.file(folder));
    test::MakeImage(dir_.file("big/scan.tif"),
                    {"-size", "1500x1000", "gradient:", "-size", "1500x1000", "gradient:red-blue", "-size",
                     "1500x1000", "gradient:blue-red"});
    test::MakeImage(dir_.file("small/scan.tif"),
                    {"-size", "10x10", "xc:red", "-size", "10x10", "xc:red", "-size", "10x10", "xc:red"});
    const auto pages = [](int points) {
        const std::string size = std::to_string(points);
        return "%!PS\n<< /PageSize [" + size + " " + size + "] >> setpagedevice\n" + "0 0 " + size + " " +
               size + " rectfill showpage\n0 0 " + size + " " + size + " rectfill showpage\n";
    };
    test::WriteFile(dir_.file("big/print.ps"), pages(700));
    test::WriteFile(dir_.file("small/print.ps"), pages(72));
    const std::vector<std::string> names{"big/scan.tif", "small/scan.tif", "big/print.ps", "small/print.ps"};
    std::map<std::string, int> expected;
    for (const char* page : {"001", "002", "003"}) {
        expected["scan-" + std::string(page) + ".png"] = 1500;
        expected["scan-" + std::string(page) + " (1).png"] = 10;
    }
    for (const char* page : {"001", "002"}) {
        expected["print-" + std::string(page) + ".png"] = 933;
        expected["print-" + std::string(page) + " (1).png"] = 96;
    }
    ConvertSettings settings = test::Settings("PNG");
    settings.SavePath = dir_.file("out");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir_.file("out"));
        fs::create_directory(dir_.file("out"));
        Front each;
        each.statuses.assign(names.size(), S::Ready);
        each.failures.assign(names.size(), TFailure::None);
        each.outputs.assign(names.size(), {});
        std::vector<TBatchRow> rows;
        for (const std::string& name : names)
            rows.push_back(TFileInfo{dir_.file(name), name, DetectFileFormat(dir_.file(name))});
        TBatchEngine engine(EngineConverters(), each, each);
        engine.Start(rows, settings, 4);
        ASSERT_TRUE(each.Pump());
        EXPECT_EQ(each.statuses, std::vector<S>(names.size(), S::Success));
        EXPECT_EQ(each.outputs[0].size(), 3u);
        std::map<std::string, int> got;
        for (const std::string& name : FolderEntries(dir_.file("out")))
            got[name] = Probe(dir_.file("out/" + name)).width;
        ASSERT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace ornifex
