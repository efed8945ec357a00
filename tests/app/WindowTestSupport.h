#pragma once
// Shared pieces of the window tests: real images made by the real tools, drops. Waiting comes from
// tests/support.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <string>

#include "tests/support/QtWait.h"

namespace ornifex::test {

// Runs a shell command line of fixed text and test-made paths; fails the test when it fails.
void RunTool(const std::string& command);
// Images and documents made with /usr/bin/convert and /usr/bin/gs.
void MakeImage(const std::string& path, const std::string& size = "64x48", const std::string& colour = "red");
void MakeAnimatedGif(const std::string& path);
void MakePdf(const std::string& path, int pages);

// Delivers paths as a desktop drop would: drag-enter, then drop. Returns whether the enter was accepted.
bool DropPaths(QWidget* target, const QStringList& paths);

}  // namespace ornifex::test
