#include "thumbnails/ThumbnailCache.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QMap>
#include <QTemporaryFile>
#include <QUrl>
#include <cstdio>

namespace ornifex {

namespace {

QString CacheHome() {
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    // The standard takes a relative value as unset.
    if (!cache.isEmpty() && cache.startsWith('/')) return QString::fromLocal8Bit(cache);
    return QDir::homePath() + QStringLiteral("/.cache");
}

QString SizeName(TThumbnailSize size) {
    return size == TThumbnailSize::Large ? QStringLiteral("large") : QStringLiteral("normal");
}

// Each missing level made for the user alone; levels that stand are left as they are.
bool MakePrivateFolder(const QString& folder) {
    if (QFileInfo(folder).isDir()) return true;
    const QString parent = QFileInfo(folder).path();
    if (parent != folder && !MakePrivateFolder(parent)) return false;
    const QByteArray name = QFile::encodeName(folder);
    return ::mkdir(name.constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

// The texts of a PNG (tEXt, zTXt, and iTXt without compression) before its pixels. Qt's
// reader cannot tell them: it takes the first colon of a key such as "Thumb::URI" for the end of it.
}  // namespace

QMap<QByteArray, QByteArray> PngTexts(const QByteArray& png) {
    QMap<QByteArray, QByteArray> texts;
    if (!png.startsWith("\x89PNG\r\n\x1A\n")) return texts;
    const auto be32 = [&](qsizetype at) {
        return (quint32(quint8(png[at])) << 24) | (quint32(quint8(png[at + 1])) << 16) |
               (quint32(quint8(png[at + 2])) << 8) | quint32(quint8(png[at + 3]));
    };
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = be32(at);
        if (length > quint32(png.size() - at - 12)) break;
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IDAT" || type == "IEND") break;
        const QByteArray body = png.mid(at + 8, length);
        const qsizetype zero = body.indexOf('\0');
        if (type == "tEXt" && zero > 0) texts.insert(body.left(zero), body.mid(zero + 1));
        // zTXt: key, 0, method 0, then zlib's stream, as Qt writes a long text.
        if (type == "zTXt" && zero > 0 && zero + 2 < body.size() && body[zero + 1] == 0) {
            // qUncompress wants the length first; a guess it grows from.
            const QByteArray stream = QByteArray("\0\0\x04\0", 4) + body.mid(zero + 2);
            texts.insert(body.left(zero), qUncompress(stream));
        }
        // iTXt: key, 0, compressed, method, language, 0, translated key, 0, text.
        if (type == "iTXt" && zero > 0 && zero + 2 < body.size() && body[zero + 1] == 0) {
            const qsizetype language = body.indexOf('\0', zero + 3);
            const qsizetype translated = language < 0 ? -1 : body.indexOf('\0', language + 1);
            if (translated >= 0) texts.insert(body.left(zero), body.mid(translated + 1));
        }
        at += 12 + length;
    }
    return texts;
}

QString ThumbnailFolder(TThumbnailSize size) {
    return CacheHome() + QStringLiteral("/thumbnails/") + SizeName(size);
}

QString ThumbnailUri(const QString& path) {
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

QString ThumbnailPath(const QString& path, TThumbnailSize size) {
    const QByteArray md5 =
        QCryptographicHash::hash(ThumbnailUri(path).toUtf8(), QCryptographicHash::Md5).toHex();
    return ThumbnailFolder(size) + QLatin1Char('/') + QString::fromLatin1(md5) + QStringLiteral(".png");
}

QImage FindThumbnail(const QString& path, qint64 mtime, TThumbnailSize size) {
    QFile file(ThumbnailPath(path, size));
    // A thumbnail is a few kilobytes; anything far larger is nothing we wrote or can trust.
    if (!file.open(QIODevice::ReadOnly) || file.size() > (8 << 20)) return {};
    const QByteArray bytes = file.readAll();
    const QMap<QByteArray, QByteArray> text = PngTexts(bytes);
    if (text.value("Thumb::URI") != ThumbnailUri(path).toUtf8()) return {};
    bool number = false;
    const qint64 stored = text.value("Thumb::MTime").toLongLong(&number);
    // The texts come before the pixels: a thumbnail of another state is never decoded.
    if (!number || stored != mtime) return {};
    return QImage::fromData(bytes, "png");
}

bool StoreThumbnail(const QString& path, qint64 mtime, qint64 bytes, QSize pixels, const QImage& image,
                    TThumbnailSize size) {
    if (image.isNull()) return false;
    const int edge = static_cast<int>(size);
    QImage thumbnail = image.width() > edge || image.height() > edge
                           ? image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                           : image;
    thumbnail.setText(QStringLiteral("Thumb::URI"), ThumbnailUri(path));
    thumbnail.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
    thumbnail.setText(QStringLiteral("Thumb::Size"), QString::number(bytes));
    if (pixels.isValid()) {
        thumbnail.setText(QStringLiteral("Thumb::Image::Width"), QString::number(pixels.width()));
        thumbnail.setText(QStringLiteral("Thumb::Image::Height"), QString::number(pixels.height()));
    }
    thumbnail.setText(QStringLiteral("Software"), QStringLiteral("Ornifex"));

    const QString folder = ThumbnailFolder(size);
    if (!MakePrivateFolder(folder)) return false;
    // Made 0600 by QTemporaryFile, in the cache's own folder so that the rename is atomic: a
    // reader never sees half a thumbnail.
    QTemporaryFile temporary(folder + QStringLiteral("/ornifex-XXXXXX.png"));
    if (!temporary.open()) return false;
    QImageWriter writer(&temporary, "png");
    if (!writer.write(thumbnail) || !temporary.flush()) return false;
    const QByteArray from = QFile::encodeName(temporary.fileName());
    const QByteArray to = QFile::encodeName(ThumbnailPath(path, size));
    if (std::rename(from.constData(), to.constData()) != 0) return false;
    temporary.setAutoRemove(false);
    return true;
}

}  // namespace ornifex
