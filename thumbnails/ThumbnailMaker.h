#pragma once
// Drawing a picture small without decoding it whole: Qt's readers shrink JPEG while decoding and
// read PNG, GIF, BMP and SVG; ImageMagick draws the other formats at a small size, Ghostscript a
// document's first page. Any thread but the window's: the tools may take a while.
#include <QImage>
#include <QString>
#include <atomic>

namespace ornifex {

struct TDrawnPicture {
    QImage image;           // null when the file cannot be drawn
    QString colourProfile;  // the embedded profile's description, when the reader told it
};

// The picture of path (format as the list names it) within edge x edge, upright. A tool still
// drawing when cancel turns true is ended.
TDrawnPicture DrawSmall(const QString& path, const QString& format, int edge,
                        const std::atomic<bool>* cancel = nullptr);

}  // namespace ornifex
