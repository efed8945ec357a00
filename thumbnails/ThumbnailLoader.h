#pragma once
// The list's facts and thumbnails, found and made on worker threads: a file's size, modification
// time and pixel size from its header, its thumbnail from the desktop's cache or drawn small and
// stored there. The window asks for the rows it shows; whatever it no longer asks for is dropped
// before it starts. Made, asked and answered on the window thread; the work runs elsewhere.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/ToolControl.h"
#include "thumbnails/ThumbnailMaker.h"

namespace ornifex {

// What the list shows of a file besides its name.
struct TFileFacts {
    bool read = false;
    qint64 bytes = -1;  // -1: the file could not be looked at
    qint64 mtime = 0;   // seconds since the epoch
    QSize pixels;       // invalid: not known from the header
};

// The facts of path, read on the calling thread: a look at the file and at its header.
TFileFacts ReadFileFacts(const QString& path);

enum class TThumbnailOutcome {
    NotAsked,    // the facts alone were asked for
    Found,       // the thumbnail is the image given
    CannotDraw,  // the file cannot be drawn (or looked at)
};

struct TThumbnailJob {
    QString path;
    QString format;
    bool thumbnail = true;  // false: the facts alone
};

class TThumbnailLoader : public QObject {
    Q_OBJECT
public:
    // edge: the side of the thumbnails handed to the list.
    explicit TThumbnailLoader(int threads, int edge, QObject* parent = nullptr);
    // Ends the tools still drawing and waits for the workers.
    ~TThumbnailLoader() override;

    // The jobs wanted now, the most wanted first; queued jobs not among them are dropped.
    void Want(std::vector<TThumbnailJob> jobs);
    // The selected file's picture, larger, with its colour profile; replaces the previous request.
    void WantPreview(const QString& path, const QString& format, int edge);

    // Draws in the place of DrawSmall, on the worker threads; cancel turns true once the drawing is
    // no longer wanted.
    using TDrawer = std::function<TDrawnPicture(const QString& path, const QString& format, int edge,
                                                const std::atomic<bool>& cancel)>;
    void SetDrawer(TDrawer drawer);
    // Jobs queued or under way.
    int Pending() const;

signals:
    void loaded(const QString& path, const TFileFacts& facts, const QImage& thumbnail,
                TThumbnailOutcome outcome);
    void previewLoaded(const QString& path, const QImage& picture, const QString& colourProfile);

private:
    struct TQueued {
        TThumbnailJob job;
        bool preview = false;
        int edge = 0;
    };
    void Work();
    void Run(const TQueued& queued, const std::atomic<bool>& cancel);
    TDrawnPicture Draw(const QString& path, const QString& format, int edge, const std::atomic<bool>& cancel);

    const int FEdge;
    mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<TQueued> FQueue;
    int FRunning = 0;
    // The jobs under way: a new wish does not repeat them, and ends the tools of those it drops.
    struct TRunning {
        QString path;
        bool preview;
        std::shared_ptr<std::atomic<bool>> cancel;
        std::shared_ptr<TStopSource> stop;  // ends the job's tool at once; set with cancel
    };
    static void Cancel(TRunning& running);
    std::vector<TRunning> FRunningJobs;
    bool FQuit = false;
    TDrawer FDrawer;
    std::vector<std::thread> FWorkers;
};

}  // namespace ornifex
