// Thumbnails shared with file managers through the desktop's cache: made once, written as the
// freedesktop thumbnail managing standard has them, found again by URI and modification time,
// made again when the file changes; and never made on the window's thread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "tests/support/Images.h"
#include "tests/support/QtWait.h"
#include "tests/support/TempDir.h"
#include "thumbnails/ThumbnailCache.h"
#include "thumbnails/ThumbnailLoader.h"

namespace ornifex {
namespace {

class ThumbnailCacheTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache_.path().string())); }
    void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }

    // Loads path's thumbnail through a loader whose drawing is counted; the image it gave.
    QImage Load(const QString& path, const QString& format, TThumbnailOutcome* outcome = nullptr) {
        TThumbnailLoader loader(2, 32);
        loader.SetDrawer(
            [this](const QString& file, const QString& kind, int edge, const std::atomic<bool>&) {
                ++drawn_;
                return DrawSmall(file, kind, edge);
            });
        QImage image;
        bool done = false;
        QObject::connect(
            &loader, &TThumbnailLoader::loaded,
            [&](const QString&, const TFileFacts&, const QImage& thumbnail, TThumbnailOutcome how) {
                image = thumbnail;
                if (outcome) *outcome = how;
                done = true;
            });
        loader.Want({{path, format, true}});
        EXPECT_TRUE(test::WaitFor([&] { return done; }));
        return image;
    }
    static qint64 MTime(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_mtime;
    }
    static QMap<QByteArray, QByteArray> Texts(const QString& png) {
        QFile file(png);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return PngTexts(file.readAll());
    }
    static unsigned Mode(const QString& path) {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        return info.st_mode & 07777;
    }

    test::TempDir cache_;
    test::TempDir files_;
    std::atomic<int> drawn_{0};
};

TEST_F(ThumbnailCacheTest, IsMadeOnceAsTheStandardSaysAndAgainWhenTheFileChanges) {
    // A name a URI must escape.
    const std::string file = files_.file("a photo é.png");
    test::MakeImage(file, {"-size", "300x200", "xc:red"});
    const QString path = QString::fromStdString(file);
    const QImage first = Load(path, QStringLiteral("PNG"));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(32, 21));
    EXPECT_EQ(drawn_, 1);

    const QString uri = ThumbnailUri(path);
    EXPECT_TRUE(uri.startsWith(QStringLiteral("file:///"))) << uri.toStdString();
    EXPECT_TRUE(uri.endsWith(QStringLiteral("/a%20photo%20%C3%A9.png"))) << uri.toStdString();
    const QString stored = ThumbnailPath(path, TThumbnailSize::Normal);
    EXPECT_EQ(stored, QString::fromStdString(cache_.path().string()) + QStringLiteral("/thumbnails/normal/") +
                          QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex() +
                          QStringLiteral(".png"));
    const QMap<QByteArray, QByteArray> texts = Texts(stored);
    EXPECT_EQ(texts.value("Thumb::URI"), uri.toUtf8());
    EXPECT_EQ(texts.value("Thumb::MTime"), QByteArray::number(MTime(file)));
    EXPECT_EQ(texts.value("Thumb::Image::Width"), "300");
    EXPECT_EQ(QImageReader(stored, "png").size(), QSize(128, 85));
    EXPECT_EQ(Mode(stored), 0600u);
    EXPECT_EQ(Mode(ThumbnailFolder(TThumbnailSize::Normal)), 0700u);
    EXPECT_EQ(Mode(QString::fromStdString(cache_.file("thumbnails"))), 0700u);
    EXPECT_EQ(QDir(ThumbnailFolder(TThumbnailSize::Normal)).entryList(QDir::Files).size(), 1)
        << "nothing half-written left beside it";

    // Asked again: found by its URI and time, not drawn.
    EXPECT_FALSE(Load(path, QStringLiteral("PNG")).isNull());
    EXPECT_EQ(drawn_, 1);

    // The file changes: its old thumbnail no longer answers, and a new one takes its place.
    test::MakeImage(file, {"-size", "100x200", "xc:blue"});
    const utimbuf later{MTime(file) + 10, MTime(file) + 10};
    ASSERT_EQ(::utime(file.c_str(), &later), 0);
    EXPECT_TRUE(FindThumbnail(path, MTime(file), TThumbnailSize::Normal).isNull());
    const QImage changed = Load(path, QStringLiteral("PNG"));
    EXPECT_EQ(drawn_, 2);
    EXPECT_EQ(changed.size(), QSize(16, 32));
    EXPECT_EQ(Texts(stored).value("Thumb::MTime"), QByteArray::number(MTime(file)));
}

TEST_F(ThumbnailCacheTest, AnEntryAFileManagerMadeIsUsedWithoutReadingTheFile) {
    // Not a picture at all: only the cache can have a thumbnail of it.
    const std::string file = files_.file("photo.jpg");
    test::WriteFile(file, std::string(5000, 'x'));
    const QString path = QString::fromStdString(file);
    QImage green(256, 128, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(StoreThumbnail(path, MTime(file), 5000, QSize(2560, 1280), green, TThumbnailSize::Large));
    TThumbnailOutcome outcome = TThumbnailOutcome::NotAsked;
    const QImage found = Load(path, QStringLiteral("JPG"), &outcome);
    EXPECT_EQ(outcome, TThumbnailOutcome::Found);
    EXPECT_EQ(drawn_, 0);
    ASSERT_EQ(found.size(), QSize(32, 16));
    EXPECT_EQ(found.pixelColor(5, 5), QColor(Qt::green));

    // Another file's entry under this name (a clash, or a hand-made file) is not taken for it.
    const std::string other = files_.file("other.jpg");
    test::WriteFile(other, std::string(5000, 'y'));
    QFile::remove(ThumbnailPath(QString::fromStdString(other), TThumbnailSize::Normal));
    QFile::copy(ThumbnailPath(path, TThumbnailSize::Large),
                ThumbnailPath(QString::fromStdString(other), TThumbnailSize::Normal));
    EXPECT_TRUE(FindThumbnail(QString::fromStdString(other), MTime(other), TThumbnailSize::Normal).isNull());
    // Nor does a file that cannot be drawn get anything but the word that it cannot.
    EXPECT_TRUE(Load(QString::fromStdString(other), QStringLiteral("JPG"), &outcome).isNull());
    EXPECT_EQ(outcome, TThumbnailOutcome::CannotDraw);
}

TEST_F(ThumbnailCacheTest, DrawingNeverHoldsTheWindowThread) {
    const std::string file = files_.file("slow.png");
    test::MakeImage(file, {"-size", "64x64", "xc:red"});
    TThumbnailLoader loader(1, 32);
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<bool> drawing{false};
    std::atomic<QThread*> drawnOn{nullptr};
    // A source that answers only when the test lets it.
    loader.SetDrawer([&](const QString& path, const QString& format, int edge, const std::atomic<bool>&) {
        drawnOn = QThread::currentThread();
        drawing = true;
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
        return DrawSmall(path, format, edge);
    });
    QSignalSpy loaded(&loader, &TThumbnailLoader::loaded);
    loader.Want({{QString::fromStdString(file), QStringLiteral("PNG"), true}});
    ASSERT_TRUE(test::WaitFor([&] { return drawing.load(); }));
    // The window goes on serving its events while the picture is still being drawn.
    bool served = false;
    QMetaObject::invokeMethod(
        qApp, [&] { served = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(test::WaitFor([&] { return served; }, 5000));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_NE(drawnOn.load(), QThread::currentThread());
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(test::WaitFor([&] { return !loaded.isEmpty(); }));

    // Rows scrolled away before their turn are never drawn.
    std::atomic<int> draws{0};
    loader.SetDrawer([&](const QString& path, const QString& format, int edge, const std::atomic<bool>&) {
        ++draws;
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
        return DrawSmall(path, format, edge);
    });
    {
        std::lock_guard lock(mutex);
        release = false;
    }
    std::vector<TThumbnailJob> many;
    for (int i = 0; i < 20; ++i) {
        const std::string each = files_.file("p" + std::to_string(i) + ".png");
        test::MakeImage(each, {"-size", "8x8", "xc:red"});
        many.push_back({QString::fromStdString(each), QStringLiteral("PNG"), true});
    }
    loader.Want(many);
    ASSERT_TRUE(test::WaitFor([&] { return draws.load() == 1; }));
    loader.Want({many.back()});
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(test::WaitFor([&] { return loader.Pending() == 0; }));
    EXPECT_EQ(draws.load(), 2) << "the one under way, and the one still wanted";

    // A drawing under way for a row scrolled away is ended, and says nothing of its file: the
    // row is drawn when it shows again, not marked as a file that cannot be drawn.
    std::atomic<bool> started{false};
    loader.SetDrawer([&](const QString&, const QString&, int, const std::atomic<bool>& cancel) {
        started = true;
        while (!cancel) QThread::msleep(5);
        return TDrawnPicture{};
    });
    std::vector<TThumbnailOutcome> outcomes;
    const std::string away = files_.file("away.png");
    // Word of the rows before may still be on its way to this thread: only this row's counts.
    QObject::connect(&loader, &TThumbnailLoader::loaded,
                     [&](const QString& path, const TFileFacts&, const QImage&, TThumbnailOutcome outcome) {
                         if (path == QString::fromStdString(away)) outcomes.push_back(outcome);
                     });
    test::MakeImage(away, {"-size", "8x8", "xc:red"});
    loader.Want({{QString::fromStdString(away), QStringLiteral("PNG"), true}});
    ASSERT_TRUE(test::WaitFor([&] { return started.load(); }, 5000));
    loader.Want({});
    ASSERT_TRUE(test::WaitFor([&] { return !outcomes.empty(); }, 5000));
    EXPECT_EQ(outcomes, std::vector<TThumbnailOutcome>{TThumbnailOutcome::NotAsked});
}

}  // namespace
}  // namespace ornifex
