#include "thumbnails/ThumbnailMaker.h"

#include <QColorSpace>
#include <QImageReader>

#include "engine/ProcessRunner.h"
#include "engine/RunFolder.h"
#include "engine/ToolCommandLine.h"

namespace ornifex {

namespace {

// A tool that draws a thumbnail slower than this is given up on: the row shows its type's icon.
constexpr std::chrono::milliseconds kToolTime{20000};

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

// The tool runs as the conversions' tools do: in the run folder, ended with the program, and by the
// loader's stop when its row leaves the screen (the calling thread's job).
QImage DrawWithTool(const char* tool, const std::string& params, const TScratchFolder& scratch,
                    const QString& output, int edge, const std::atomic<bool>* cancel) {
    if (cancel && *cancel) return {};
    ToolOptions options;
    options.tempFolder = scratch.path();
    options.timeLimit = kToolTime;
    const ToolRun run = RunTool(ToolPath(tool), params, options);
    if (run.Unfinished() || (cancel && *cancel)) return {};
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
    const TScratchFolder scratch;
    if (!scratch.ok()) return drawn;
    const std::string output = scratch.path() + "thumbnail.png";
    const QString outputName = QString::fromStdString(output);
    const std::string source = path.toStdString();
    if (IsDocument(format)) {
        // A page at 36 dots per inch is a few hundred pixels: small to draw, enough to shrink.
        drawn.image =
            DrawWithTool(kGhostscriptTool,
                         "-q -dSAFER -dBATCH -dNOPAUSE -dFirstPage=1 -dLastPage=1 -sDEVICE=png16m -r36 "
                         "-dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sOutputFile=" +
                             QuoteArg(EscapePercent(output)) + " " + QuoteArg(source),
                         scratch, outputName, edge, cancel);
        return drawn;
    }
    // The first frame only, shrunk while ImageMagick reads where its coder can (JPEG's size hint),
    // in memory it may not exceed. With a frame selector ImageMagick reads %d in the name as a number.
    const std::string box = std::to_string(edge) + "x" + std::to_string(edge);
    drawn.image = DrawWithTool(kMagickTool,
                               "-limit memory 256MiB -limit map 512MiB -define jpeg:size=" + box + " " +
                                   QuoteArg(EscapePercent(source) + "[0]") + " -auto-orient -thumbnail " +
                                   box + "> " + QuoteArg("png32:" + output),
                               scratch, outputName, edge, cancel);
    return drawn;
}

}  // namespace ornifex
