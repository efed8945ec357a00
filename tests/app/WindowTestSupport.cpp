#include "tests/app/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TempDir.h"

namespace ornifex::test {

void RunTool(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    ASSERT_EQ(status, 0) << "failed: " << command << " (scripts/install-deps.sh installs the tools)";
}

void MakeImage(const std::string& path, const std::string& size, const std::string& colour) {
    RunTool("/usr/bin/convert -size " + size + " xc:" + colour + " '" + path + "'");
}

void MakeAnimatedGif(const std::string& path) {
    RunTool("/usr/bin/convert -delay 10 -size 40x30 xc:red xc:lime xc:blue '" + path + "'");
}

void MakePdf(const std::string& path, int pages) {
    std::string ps = "%!PS\n/Helvetica findfont 24 scalefont setfont\n";
    for (int i = 1; i <= pages; ++i) ps += "72 700 moveto (Page " + std::to_string(i) + ") show showpage\n";
    WriteFile(path + ".ps", ps);
    RunTool("/usr/bin/gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile='" + path + "' '" +
            path + ".ps'");
    std::remove((path + ".ps").c_str());
}

bool DropPaths(QWidget* target, const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted();
}

}  // namespace ornifex::test
