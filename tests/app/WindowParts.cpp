#include "tests/app/WindowParts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeView>

#include "app/ActivityIndicator.h"
#include "app/MainWindow.h"
#include "app/NumberBox.h"
#include "app/SettingsPage.h"
#include "app/StartButton.h"
#include "engine/OutputFormats.h"
#include "widgets/StyledButton.h"
#include "widgets/StyledToolbar.h"

namespace ornifex::test {

namespace {

template <typename T>
T* Find(const TMainWindow& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

}  // namespace

WindowParts::WindowParts(TMainWindow& w)
    : header(Find<QWidget>(w, "PnlHead")),
      toolbar(Find<TStyledToolbar>(w, "BtnHead")),
      home(Find<TStyledButton>(w, "BtnHome")),
      settings(Find<TStyledButton>(w, "BtnConfig")),
      donate(Find<TStyledButton>(w, "BtnDonate")),
      logo(Find<QWidget>(w, "ImgLogo")),
      pages(Find<QStackedWidget>(w, "PnlMain")),
      homePage(Find<QWidget>(w, "PnlHome")),
      settingsPage(Find<TSettingsPage>(w, "PnlSetting")),
      list(Find<QTreeView>(w, "ListFile")),
      startRow(Find<QWidget>(w, "PnlMenu")),
      startPanel(Find<QWidget>(w, "PnlStart")),
      status(Find<QLabel>(w, "LblSummary")),
      start(Find<TStartButton>(w, "BtnStart")),
      indicator(Find<TActivityIndicator>(w, "Indicator")),
      outputBox(Find<QWidget>(w, "GrpOutput")),
      besideSources(Find<QRadioButton>(w, "ChkPath_1")),
      chosenFolder(Find<QRadioButton>(w, "ChkPath_2")),
      folderButton(Find<QAbstractButton>(w, "BtnSaveDir")),
      optionBox(Find<QWidget>(w, "GrpOption")),
      formatRow(Find<QWidget>(w, "PnlFormat")),
      useWidth(Find<QCheckBox>(w, "ChkWidth")),
      width(Find<TNumberBox>(w, "EditWidth")),
      quality(Find<TNumberBox>(w, "EditQuality")),
      jobs(Find<QSpinBox>(w, "EditJobs")),
      strip(Find<QCheckBox>(w, "ChkStrip")),
      keepFolders(Find<QCheckBox>(w, "ChkKeepFolders")),
      sizeMode(Find<QComboBox>(w, "CmbSize")),
      height(Find<TNumberBox>(w, "EditHeight")),
      longEdge(Find<TNumberBox>(w, "EditLongEdge")),
      scale(Find<TNumberBox>(w, "EditScale")),
      noEnlarge(Find<QCheckBox>(w, "ChkNoEnlarge")),
      dpi(Find<TNumberBox>(w, "EditDpi")),
      namePattern(Find<QLineEdit>(w, "EditName")),
      nameProblem(Find<QLabel>(w, "LblNameProblem")),
      ifExists(Find<QComboBox>(w, "CmbIfExists")),
      replaceOriginals(Find<QCheckBox>(w, "ChkReplaceOriginals")),
      keepDate(Find<QCheckBox>(w, "ChkKeepDate")),
      infoStrip(Find<QWidget>(w, "PnlInfo")),
      version(Find<QLineEdit>(w, "EditInfo")),
      progress(Find<QProgressBar>(w, "ProgressBar")),
      formatMenu(Find<QMenu>(w, "PopSave")),
      listMenu(Find<QMenu>(w, "PopList")),
      addFiles(Find<QAction>(w, "BtnAddFiles")),
      addFolder(Find<QAction>(w, "BtnAddFolder")),
      removeSelected(Find<QAction>(w, "BtnDelete")),
      removeAll(Find<QAction>(w, "BtnDeleteAll")) {
    for (const TOutputFormat& format : kOutputFormats)
        formatButtons.append(FormatButton(OutputFormatName(format)));
}

QAbstractButton* WindowParts::FormatButton(const QString& format) const {
    return formatRow->findChild<QAbstractButton*>(QStringLiteral("Btn") + format.toUpper());
}

QAction* WindowParts::FormatAction(const QString& format) const {
    return formatMenu->findChild<QAction*>(QStringLiteral("Chk") + format.toUpper());
}

}  // namespace ornifex::test
