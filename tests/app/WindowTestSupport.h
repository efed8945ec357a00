#pragma once
// Shared pieces of the window tests: drops as the desktop makes them. Sample files and waiting
// come from tests/support.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "tests/support/Images.h"
#include "tests/support/QtWait.h"

namespace ornifex::test {

// Delivers paths as a desktop drop would: drag-enter, then drop. Returns whether the enter was accepted.
bool DropPaths(QWidget* target, const QStringList& paths);

}  // namespace ornifex::test
