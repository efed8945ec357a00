// The file list at scale: adding a tree of many image files against a bare walk that opens and
// reads every file; then scrolling it page by page while its facts and thumbnails load, with each
// repaint timed, the process's memory before and after, and how many thumbnails the background
// makes a second (tiny files, then photos). The thumbnail cache is a fresh folder of its own.
// Usage: list_bench [tree files=100000] [pages=300] [photos=200]
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QThread>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FileListModel.h"
#include "app/MainWindow.h"
#include "appearance/MorvaneButtonStyles.h"
#include "bench/BenchSupport.h"
#include "i18n/Translate.h"
#include "thumbnails/ThumbnailLoader.h"

namespace fs = std::filesystem;
using namespace ornifex;
using namespace ornifex::bench;

namespace {

std::string MakeTree(const std::string& root, int count) {
    const std::string tree = root + "/tree";
    const std::string seed = root + "/seed.png";
    MakeSample(seed, {"-size", "64x48", "plasma:"});
    std::ifstream in(seed, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    for (int i = 0; i < count; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "/album%03d/img%06d.png", i / 1000, i);
        const fs::path path = tree + name;
        if (i % 1000 == 0) fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    return tree;
}

long RssKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

double RepaintMs(QWidget& widget) {
    QElapsedTimer timer;
    timer.start();
    widget.repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Waits until the loader has nothing left, serving the window's events; seconds taken.
double Drain(TFileListModel& model) {
    QElapsedTimer timer;
    timer.start();
    while (model.Loader().Pending() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void BenchList(const std::string& root, int count, int pages) {
    const std::string tree = MakeTree(root, count);
    BareWalk(tree);
    std::size_t walked = 0;
    double bare = 1e9;
    for (int i = 0; i < 3; ++i) bare = std::min(bare, Seconds([&] { walked = BareWalk(tree); }));

    // Best of 3, each into a window of its own; the last one is scrolled.
    double add = 1e9;
    long rssBefore = 0, rssAdded = 0;
    std::unique_ptr<TMainWindow> kept;
    for (int i = 0; i < 3; ++i) {
        kept.reset();
        kept = std::make_unique<TMainWindow>(std::vector<std::string>{"ornifex"});
        kept->resize(1400, 900);
        kept->show();
        QCoreApplication::processEvents();
        rssBefore = RssKib();
        add = std::min(add, Seconds([&] { kept->addPaths({QString::fromStdString(tree)}); }));
        rssAdded = RssKib();
    }
    TMainWindow& window = *kept;
    QCoreApplication::processEvents();
    auto* list = window.findChild<QTreeView*>(QStringLiteral("ListFile"));
    auto& model = *const_cast<TFileListModel*>(window.fileModel());
    std::printf("\nAdding a tree of %d image files\n", count);
    std::printf("%-30s %9.3f s  (%zu files)\n", "bare walk-and-read loop", bare, walked);
    std::printf("%-30s %9.3f s  (%d rows)  ratio %.3f\n", "adding to the list", add, model.rowCount(),
                add / bare);

    // Page by page: each page's repaint is timed while the page before it still loads.
    std::vector<double> paints;
    QCoreApplication::processEvents();
    QScrollBar* scroll = list->verticalScrollBar();
    const int step = std::max(1, scroll->pageStep());
    int made = 0;
    QObject::connect(&model.Loader(), &TThumbnailLoader::loaded,
                     [&](const QString&, const TFileFacts&, const QImage&, TThumbnailOutcome outcome) {
                         made += outcome == TThumbnailOutcome::Found;
                     });
    double loading = 0;
    QElapsedTimer all;
    all.start();
    for (int page = 0; page < pages; ++page) {
        scroll->setValue(std::min(scroll->maximum(), page * step));
        paints.push_back(RepaintMs(*list->viewport()));
        // Half the pages are left before their thumbnails are in: scrolling on cancels them.
        if (page % 2 == 0)
            loading += Drain(model);
        else
            QCoreApplication::processEvents();
    }
    loading += Drain(model);
    const double scrolled = static_cast<double>(all.nsecsElapsed()) / 1e9;
    std::sort(paints.begin(), paints.end());
    std::printf("\nScrolling %d pages of %d rows while thumbnails load (%d cores)\n", pages, step,
                QThread::idealThreadCount());
    std::printf("repaint: median %.2f ms, 95th %.2f ms, worst %.2f ms\n", paints[paints.size() / 2],
                paints[paints.size() * 95 / 100], paints.back());
    std::printf("thumbnails made: %d in %.2f s waited (%.0f a second); whole scroll %.2f s\n", made, loading,
                made / std::max(loading, 1e-9), scrolled);
    std::printf("memory: %ld MiB before adding, %ld MiB after, %ld MiB after scrolling\n", rssBefore / 1024,
                rssAdded / 1024, RssKib() / 1024);
    // Sorting: by name (collation keys for every row), then by pixel size, which first reads the
    // headers of the rows never shown.
    const double byName = Seconds([&] { model.sort(kNameColumn, Qt::AscendingOrder); });
    const double byPixels = Seconds([&] { model.sort(kPixelsColumn, Qt::DescendingOrder); });
    const double again = Seconds([&] { model.sort(kPixelsColumn, Qt::AscendingOrder); });
    std::printf("sorting %d rows: by name %.3f s; by pixel size %.3f s (headers read), again %.3f s\n",
                model.rowCount(), byName, byPixels, again);
    fs::remove_all(tree);
}

void BenchPhotos(const std::string& root, int photos) {
    const std::string folder = root + "/photos";
    fs::create_directories(folder);
    MakeSample(folder + "/p0.jpg", {"-size", "4000x3000", "gradient:#4060a0-#e0c080", "-quality", "90"});
    for (int i = 1; i < photos; ++i)
        fs::copy_file(folder + "/p0.jpg", folder + "/p" + std::to_string(i) + ".jpg");
    // Each copy its own file: the cache knows none of them.
    TThumbnailLoader loader(std::clamp(QThread::idealThreadCount() / 2, 2, 6), kListThumbnailEdge);
    int made = 0;
    QObject::connect(&loader, &TThumbnailLoader::loaded,
                     [&](const QString&, const TFileFacts&, const QImage&, TThumbnailOutcome outcome) {
                         made += outcome == TThumbnailOutcome::Found;
                     });
    std::vector<TThumbnailJob> jobs;
    for (int i = 0; i < photos; ++i)
        jobs.push_back({QString::fromStdString(folder + "/p" + std::to_string(i) + ".jpg"),
                        QStringLiteral("JPG"), true});
    const double seconds = Seconds([&] {
        loader.Want(jobs);
        while (loader.Pending() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    });
    const int first = made;
    const double again = Seconds([&] {
        loader.Want(jobs);
        while (loader.Pending() > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    });
    std::printf(
        "\n%d JPEG photos 4000x3000: %d thumbnails made in %.2f s (%.0f a second); found again in the "
        "cache in %.2f s (%.0f a second)\n",
        photos, first, seconds, first / seconds, again, (made - first) / again);
    fs::remove_all(folder);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string root = MakeBenchRoot();
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(root + "/cache"));
    QApplication app(argc, argv);
    RegisterMorvaneButtonStyles();
    TranslateComponent(nullptr, QStringLiteral("en"));
    BenchList(root, Arg(argc, argv, 1, 100000), Arg(argc, argv, 2, 300));
    BenchPhotos(root, Arg(argc, argv, 3, 200));
    fs::remove_all(root);
    return 0;
}
