// Times the window against the bare work it wraps:
//  - adding a folder tree of many small image files to the list, against a bare walk that opens,
//    reads and closes every file, and the first repaints of the full list afterwards;
//  - an automatic-mode batch of photos, against a plain shell loop of the same tool commands.
// Usage: window_bench [tree files=100000] [photos=100] [photo width=4000] [photo height=3000] [format=JPG]
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/FileListModel.h"
#include "app/MainWindow.h"
#include "appearance/MorvaneButtonStyles.h"
#include "bench/BenchSupport.h"
#include "engine/Text.h"
#include "i18n/Translate.h"
#include "widgets/StyledButton.h"

namespace fs = std::filesystem;
using namespace ornifex;
using namespace ornifex::bench;

namespace {

std::string MakeTree(const std::string& root, int count) {
    const std::string tree = root + "/tree";
    const std::string seed = root + "/seed.png";
    MakeSample(seed, {"-size", "8x8", "xc:#3d84dd"});
    const std::string bytes = [&] {
        std::ifstream in(seed, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // A photo library's shape: folders of a thousand files, some nested.
    for (int i = 0; i < count; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "/album%03d/%s/img%06d.png", i / 1000, i % 3 ? "raw" : "edit", i);
        const std::string path = tree + name;
        if (i % 1000 == 0) {
            fs::create_directories(fs::path(path).parent_path().parent_path() / "raw");
            fs::create_directories(fs::path(path).parent_path().parent_path() / "edit");
        }
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return tree;
}

// Time of one full synchronous repaint of the window, in milliseconds.
double RepaintMs(QWidget& window) {
    QElapsedTimer timer;
    timer.start();
    window.repaint();
    QCoreApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void BenchIntake(const std::string& root, int count) {
    const std::string tree = MakeTree(root, count);
    // Both sides meet a warm cache: one walk first that is not counted.
    BareWalk(tree);
    std::size_t walked = 0;
    double bare = 1e9;
    for (int i = 0; i < 3; ++i) bare = std::min(bare, Seconds([&] { walked = BareWalk(tree); }));

    double add = 1e9;
    int rows = 0;
    double firstPaint = 0, bottomPaint = 0;
    for (int i = 0; i < 3; ++i) {
        TMainWindow window(std::vector<std::string>{"ornifex"});
        window.show();
        QCoreApplication::processEvents();
        add = std::min(add, Seconds([&] { window.addPaths({QString::fromStdString(tree)}); }));
        rows = window.fileModel()->rowCount();
        firstPaint = RepaintMs(window);
        QScrollBar* scroll = window.findChild<QTreeView*>(QStringLiteral("ListFile"))->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        bottomPaint = RepaintMs(window);
    }
    std::printf("\nAdding a tree of %d small image files (best of 3)\n", count);
    std::printf("%-28s %10.3f s  (%zu files)\n", "bare walk-and-read loop", bare, walked);
    std::printf("%-28s %10.3f s  (%d rows)\n", "AddFile", add, rows);
    std::printf("ratio %.3f\n", add / bare);
    std::printf("repaint after adding: %.1f ms; at the bottom of the list: %.1f ms\n", firstPaint,
                bottomPaint);
    fs::remove_all(tree);
}

void BenchAutoBatch(const std::string& root, int photos, int width, int height, const std::string& format) {
    const Corpus corpus =
        MakeCorpus(root, "auto", "jpg", "JPG", photos, width, height, "gradient:#4060a0-#e0c080");
    const std::string outShell = root + "/auto-shell", shellWork = root + "/auto-shell-work";
    Clear(outShell);
    Clear(shellWork);
    ConvertSettings s;
    s.SaveFormat = FindOutputFormat(format);
    const std::string script = root + "/auto-loop.sh";
    std::ofstream(script) << ShellLoop(s, corpus.format, corpus.folder, corpus.pattern, outShell, shellWork);
    const double shell = Seconds([&] { Run({"/bin/sh", script}); });

    // The automatic start presses Start while the window is being made; the batch is over when its
    // phase says so (the start button stays enabled throughout, as the stop control).
    bool finished = false;
    const double window = Seconds([&] {
        TMainWindow form(std::vector<std::string>{"ornifex", "/auto", format, corpus.folder});
        form.show();
        while (form.batchPhase() != TBatchPhase::Finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        finished = true;
    });
    // Outputs stand beside the sources; for JPG output the sources share the extension.
    std::size_t outputs = 0;
    for (const auto& entry : fs::directory_iterator(corpus.folder))
        outputs += EqualsIgnoringCase(entry.path().extension().string(), "." + format);
    if (EqualsIgnoringCase(format, "JPG")) outputs -= corpus.files.size();
    std::printf("\nAutomatic mode, %d photos %dx%d to %s\n", photos, width, height, format.c_str());
    std::printf("%-28s %10.2f s\n", "plain shell loop", shell);
    std::printf("%-28s %10.2f s  (%zu outputs)%s\n", "ornifex /auto", window, outputs,
                finished ? "" : "  (did not finish)");
    std::printf("ratio %.3f\n", window / shell);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int treeFiles = Arg(argc, argv, 1, 100000), photos = Arg(argc, argv, 2, 100);
    const int width = Arg(argc, argv, 3, 4000), height = Arg(argc, argv, 4, 3000);
    const std::string format = argc > 5 ? argv[5] : "JPG";
    const std::string root = MakeBenchRoot();
    // Settings, the work folder and the service stay out of the user's own.
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("ORNIFEX_SERVICE_URL", "https://127.0.0.1:9/api.init.php", 1);
    std::printf("corpus in %s\n", root.c_str());

    LoadTranslateResource();
    RegisterMorvaneButtonStyles();
    {
        QApplication app(argc, argv);
        BenchIntake(root, treeFiles);
        BenchAutoBatch(root, photos, width, height, format);
    }
    UnregisterMorvaneButtonStyles();
    if (!std::getenv("ORNIFEX_BENCH_KEEP")) fs::remove_all(root);
    return 0;
}
