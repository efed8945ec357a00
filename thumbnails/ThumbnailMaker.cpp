#include "thumbnails/ThumbnailMaker.h"

#include <QColorSpace>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include "engine/ProcessRunner.h"

namespace ornifex {

namespace {

// A tool that draws a thumbnail slower than this is given up on: the row shows its type's icon.
constexpr int kToolMs = 20000;
// How soon a tool notices that its thumbnail is no longer wanted.
constexpr int kPollMs = 50;

bool QtReads(const QString& format) {
    return format == QLatin1String("JPG") || format == QLatin1String("PNG") ||
           format == QLatin1String("GIF") || format == QLatin1String("BMP") ||
           format == QLatin1String("SVG") || format == QLatin1String("ICO");
}

bool IsDocument(const QString& format) {
    return format == QLatin1String("PDF") || format == QLatin1String("AI");
}

TDrawnPicture ReadScaled(const QString& path, int edge) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Shrink on load: the JPEG reader then decodes at an eighth, a quarter or half the size.
    if (size.isValid() && (size.width() > edge || size.height() > edge))
        reader.setScaledSize(size.scaled(edge, edge, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    TDrawnPicture drawn;
    drawn.image = reader.read();
    if (drawn.image.colorSpace().isValid()) drawn.colourProfile = drawn.image.colorSpace().description();
    return drawn;
}

QImage RunTool(const QString& tool, const QStringList& arguments, const QString& output, int edge,
               const std::atomic<bool>* cancel) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(tool, arguments);
    bool finished = false;
    for (int waited = 0; !finished && waited < kToolMs && !(cancel && *cancel); waited += kPollMs)
        finished = process.waitForFinished(kPollMs) || process.state() == QProcess::NotRunning;
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    QImageReader reader(output, "png");
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > edge || image.height() > edge))
        image = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace

TDrawnPicture DrawSmall(const QString& path, const QString& format, int edge,
                        const std::atomic<bool>* cancel) {
    if (QtReads(format)) {
        TDrawnPicture drawn = ReadScaled(path, edge);
        if (!drawn.image.isNull()) return drawn;
    }
    TDrawnPicture drawn;
    QTemporaryDir scratch;
    if (!scratch.isValid()) return drawn;
    const QString output = scratch.filePath(QStringLiteral("thumbnail.png"));
    if (IsDocument(format)) {
        // A page at 36 dots per inch is a few hundred pixels: small to draw, enough to shrink.
        drawn.image = RunTool(
            QString::fromStdString(ToolPath(kGhostscriptTool)),
            {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
             QStringLiteral("-dNOPAUSE"), QStringLiteral("-dFirstPage=1"), QStringLiteral("-dLastPage=1"),
             QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r36"), QStringLiteral("-dTextAlphaBits=4"),
             QStringLiteral("-dGraphicsAlphaBits=4"), QStringLiteral("-sOutputFile=") + output, path},
            output, edge, cancel);
        return drawn;
    }
    // The first frame only, shrunk while ImageMagick reads where its coder can (JPEG's size hint),
    // in memory it may not exceed.
    const QString box = QStringLiteral("%1x%1").arg(edge);
    drawn.image =
        RunTool(QString::fromStdString(ToolPath(kMagickTool)),
                {QStringLiteral("-limit"), QStringLiteral("memory"), QStringLiteral("256MiB"),
                 QStringLiteral("-limit"), QStringLiteral("map"), QStringLiteral("512MiB"),
                 QStringLiteral("-define"), QStringLiteral("jpeg:size=") + box,
                 // With a frame selector ImageMagick reads %d in the name as a number.
                 QString(path).replace(QLatin1Char('%'), QStringLiteral("%%")) + QStringLiteral("[0]"),
                 QStringLiteral("-auto-orient"), QStringLiteral("-thumbnail"), box + QStringLiteral(">"),
                 QStringLiteral("png32:") + output},
                output, edge, cancel);
    return drawn;
}

}  // namespace ornifex
