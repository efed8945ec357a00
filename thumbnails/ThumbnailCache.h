#pragma once
// The freedesktop thumbnail managing standard's cache, shared with file managers:
// $XDG_CACHE_HOME/thumbnails/normal (128 px) and large (256 px), each thumbnail a PNG named by the
// MD5 of its file's URI, carrying that URI and the file's modification time. Any thread.
#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>

namespace ornifex {

enum class TThumbnailSize { Normal = 128, Large = 256 };

// The cache's folder for size, from $XDG_CACHE_HOME (else ~/.cache).
QString ThumbnailFolder(TThumbnailSize size);
// The file's URI as the cache keys it: file:// and the absolute path, percent-encoded.
QString ThumbnailUri(const QString& path);
QString ThumbnailPath(const QString& path, TThumbnailSize size);

// The texts a PNG carries before its pixels, by key; what file managers read of a thumbnail.
QMap<QByteArray, QByteArray> PngTexts(const QByteArray& png);

// The cached thumbnail of the file at path last modified at mtime (seconds since the epoch); null
// when there is none, or it is of another file or of an older state of this one.
QImage FindThumbnail(const QString& path, qint64 mtime, TThumbnailSize size);

// Stores image (scaled down to size) as the file's thumbnail: written whole under a private name
// and renamed into place, readable by the user alone, its folders created for the user alone.
// False when it could not be written.
// pixels is the picture's own size, when known.
bool StoreThumbnail(const QString& path, qint64 mtime, qint64 bytes, QSize pixels, const QImage& image,
                    TThumbnailSize size);

}  // namespace ornifex
