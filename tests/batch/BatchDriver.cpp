// A front end of the batch engine for tests: converts the given files, as many at once as asked,
// beside their sources, and prints one line per row, "status<TAB>path", in row order.
// Usage: batch_driver FORMAT JOBS FILE...
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "batch/BatchEngine.h"
#include "batch/StepQueue.h"
#include "engine/ConversionPaths.h"
#include "engine/FileFormat.h"
#include "engine/FileInfo.h"
#include "engine/RunFolder.h"
#include "engine/ToolControl.h"

using namespace ornifex;

namespace {

class Results : public IBatchObserver {
public:
    explicit Results(std::size_t rows) : statuses(rows, TRowStatus::Ready), outputs(rows) {}
    void RowStarted(int) override {}
    void RowFinished(int row, const TRowResult& result, int) override {
        statuses[static_cast<std::size_t>(row)] = result.status;
        outputs[static_cast<std::size_t>(row)] = result.outputs;
    }
    void BatchFinished(bool) override { done = true; }
    std::vector<TRowStatus> statuses;
    std::vector<std::vector<std::string>> outputs;
    bool done = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    StartToolWatch();
    RemoveStaleRunFolders();
    std::vector<TBatchRow> rows;
    for (int i = 3; i < argc; ++i) {
        const std::string path = argv[i];
        rows.push_back(TFileInfo{path, FileNameOf(path), DetectFileFormat(path)});
    }
    ConvertSettings settings;
    settings.SaveFormat = FindOutputFormat(argv[1]);
    if (!settings.SaveFormat) return 2;
    TStepQueue queue;
    Results results(rows.size());
    {
        TBatchEngine engine(EngineConverters(), queue, results);
        engine.Start(rows, settings, std::atoi(argv[2]));
        while (!results.done)
            if (auto step = queue.Take(std::chrono::milliseconds(100))) step();
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        std::printf("%s\t%s\n", RowStatusKey(results.statuses[i]), rows[i]->FileName.c_str());
    RemoveRunFolders();
    return 0;
}
