#include "thumbnails/ThumbnailLoader.h"

#include <sys/stat.h>

#include <QFile>
#include <QMetaObject>
#include <algorithm>

#include "engine/PictureSize.h"
#include "thumbnails/ThumbnailCache.h"

namespace ornifex {

TFileFacts ReadFileFacts(const QString& path) {
    TFileFacts facts;
    facts.read = true;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) return facts;
    facts.bytes = static_cast<qint64>(info.st_size);
    facts.mtime = static_cast<qint64>(info.st_mtime);
    const TPixelSize size = ReadPixelSize(name.toStdString());
    if (size.known && size.width <= 0x7FFFFFFF && size.height <= 0x7FFFFFFF)
        facts.pixels = QSize(static_cast<int>(size.width), static_cast<int>(size.height));
    return facts;
}

void TThumbnailLoader::Cancel(TRunning& running) {
    *running.cancel = true;
    running.stop->RequestStop();
}

TThumbnailLoader::TThumbnailLoader(int threads, int edge, QObject* parent) : QObject(parent), FEdge(edge) {
    for (int i = 0; i < std::max(1, threads); ++i) FWorkers.emplace_back([this] { Work(); });
}

TThumbnailLoader::~TThumbnailLoader() {
    {
        std::lock_guard lock(FMutex);
        FQuit = true;
        FQueue.clear();
        for (TRunning& running : FRunningJobs) Cancel(running);
    }
    FWake.notify_all();
    for (std::thread& worker : FWorkers) worker.join();
}

void TThumbnailLoader::Want(std::vector<TThumbnailJob> jobs) {
    std::lock_guard lock(FMutex);
    // The preview stays wanted whatever the list asks.
    std::deque<TQueued> kept;
    for (TQueued& queued : FQueue)
        if (queued.preview) kept.push_back(std::move(queued));
    const auto running = [this](const QString& path) {
        return std::any_of(FRunningJobs.begin(), FRunningJobs.end(), [&](const TRunning& job) {
            return !job.preview && job.path == path && !*job.cancel;
        });
    };
    // A tool drawing a row that left the screen is ended: the row is drawn when it shows again.
    for (TRunning& job : FRunningJobs)
        if (!job.preview && std::none_of(jobs.begin(), jobs.end(), [&](const TThumbnailJob& wanted) {
                return wanted.path == job.path && wanted.thumbnail;
            }))
            Cancel(job);
    for (TThumbnailJob& job : jobs)
        if (!running(job.path)) kept.push_back({std::move(job), false, FEdge});
    FQueue.swap(kept);
    FWake.notify_all();
}

void TThumbnailLoader::WantPreview(const QString& path, const QString& format, int edge) {
    std::lock_guard lock(FMutex);
    for (auto it = FQueue.begin(); it != FQueue.end();) it = it->preview ? FQueue.erase(it) : it + 1;
    FQueue.push_front({{path, format, true}, true, edge});
    FWake.notify_all();
}

void TThumbnailLoader::SetDrawer(TDrawer drawer) {
    std::lock_guard lock(FMutex);
    FDrawer = std::move(drawer);
}

int TThumbnailLoader::Pending() const {
    std::lock_guard lock(FMutex);
    return static_cast<int>(FQueue.size()) + FRunning;
}

void TThumbnailLoader::Work() {
    std::unique_lock lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FQuit || !FQueue.empty(); });
        if (FQuit) return;
        TQueued queued = std::move(FQueue.front());
        FQueue.pop_front();
        ++FRunning;
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        auto stop = std::make_shared<TStopSource>();
        FRunningJobs.push_back({queued.job.path, queued.preview, cancel, stop});
        lock.unlock();
        {
            TJobContext job;
            job.Stop = stop.get();
            job.ToolThreads = 1;  // the conversions come first; thumbnails take what is left
            const TJobScope scope(job);
            Run(queued, *cancel);
        }
        lock.lock();
        --FRunning;
        FRunningJobs.erase(std::find_if(FRunningJobs.begin(), FRunningJobs.end(),
                                        [&](const TRunning& job) { return job.cancel == cancel; }));
    }
}

TDrawnPicture TThumbnailLoader::Draw(const QString& path, const QString& format, int edge,
                                     const std::atomic<bool>& cancel) {
    TDrawer drawer;
    {
        std::lock_guard lock(FMutex);
        drawer = FDrawer;
    }
    return drawer ? drawer(path, format, edge, cancel) : DrawSmall(path, format, edge, &cancel);
}

void TThumbnailLoader::Run(const TQueued& queued, const std::atomic<bool>& cancel) {
    const QString& path = queued.job.path;
    const TFileFacts facts = ReadFileFacts(path);
    if (queued.preview) {
        const TDrawnPicture drawn =
            facts.bytes >= 0 ? Draw(path, queued.job.format, queued.edge, cancel) : TDrawnPicture{};
        QMetaObject::invokeMethod(
            this, [this, path, drawn] { emit previewLoaded(path, drawn.image, drawn.colourProfile); },
            Qt::QueuedConnection);
        return;
    }
    QImage thumbnail;
    TThumbnailOutcome outcome = TThumbnailOutcome::NotAsked;
    if (queued.job.thumbnail && facts.bytes < 0) outcome = TThumbnailOutcome::CannotDraw;
    if (queued.job.thumbnail && facts.bytes >= 0) {
        // What a file manager made already, else a picture drawn small and left for the next one.
        thumbnail = FindThumbnail(path, facts.mtime, TThumbnailSize::Normal);
        if (thumbnail.isNull()) thumbnail = FindThumbnail(path, facts.mtime, TThumbnailSize::Large);
        if (thumbnail.isNull()) {
            thumbnail = Draw(path, queued.job.format, static_cast<int>(TThumbnailSize::Normal), cancel).image;
            if (!thumbnail.isNull())
                StoreThumbnail(path, facts.mtime, facts.bytes, facts.pixels, thumbnail,
                               TThumbnailSize::Normal);
        }
        // A tool ended half-way tells nothing of the file: it is asked for again when it shows.
        outcome = !thumbnail.isNull() ? TThumbnailOutcome::Found
                  : cancel            ? TThumbnailOutcome::NotAsked
                                      : TThumbnailOutcome::CannotDraw;
        if (!thumbnail.isNull() && (thumbnail.width() > FEdge || thumbnail.height() > FEdge))
            thumbnail = thumbnail.scaled(FEdge, FEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QMetaObject::invokeMethod(
        this, [this, path, facts, thumbnail, outcome] { emit loaded(path, facts, thumbnail, outcome); },
        Qt::QueuedConnection);
}

}  // namespace ornifex
