#pragma once
// A fresh main window per test, with its own settings folder and no reachable service.
#include <gtest/gtest.h>

#include <QSettings>
#include <QStringList>
#include <memory>

#include "app/FileListModel.h"
#include "app/MainWindow.h"
#include "tests/support/TempDir.h"

namespace ornifex::test {

class WindowTest : public testing::Test {
protected:
    // The settings folder is fixed for the process before anything reads settings.
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    TMainWindow& MakeWindow(const QStringList& arguments = {QStringLiteral("ornifex")});
    void DestroyWindow() { FWindow.reset(); }

    // Chooses folder for the outputs as the folder button does, with the picker answering folder.
    static void ChooseFolder(TMainWindow& window, const QString& folder);
    static QString Cell(TMainWindow& window, int row, int column);
    static QStringList Column(TMainWindow& window, int column);
    static QVariant Stored(const QString& name);
    static void Store(const QString& name, const QVariant& value);

    TempDir files;

private:
    std::unique_ptr<TMainWindow> FWindow;
};

}  // namespace ornifex::test
