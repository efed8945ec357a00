#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <filesystem>

#include "app/ActivityIndicator.h"
#include "app/FileListView.h"
#include "app/NumberBox.h"
#include "app/SettingsPage.h"
#include "app/StartButton.h"
#include "engine/OutputFormats.h"
#include "engine/OutputSupport.h"
#include "i18n/Translate.h"
#include "service/Update.h"
#include "tests/app/WindowFixture.h"
#include "tests/app/WindowParts.h"
#include "tests/app/WindowTestSupport.h"
#include "widgets/StyledButton.h"

namespace ornifex::test {
namespace {

using MainWindowTest = WindowTest;

// On its button and caption, where a user clicks; the rest of a wide radio button is no target.
void ClickRadio(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, 9));
}

TEST_F(MainWindowTest, ControlTreeCarriesTheNamesSizesAndRanges) {
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    EXPECT_EQ(w.size(), QSize(429, 483));
    EXPECT_EQ(w.minimumSize(), QSize(429, 483)) << "the classic size is the least";
    EXPECT_GT(w.maximumSize().width(), 429);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    for (const char* name :
         {"PnlHead",    "BtnHead",     "BtnHome",    "BtnConfig",   "BtnDonate",  "PnlLogo",   "ImgLogo",
          "PnlMain",    "PnlHome",     "ListFile",   "PnlMenu",     "PnlStart",   "BtnStart",  "Indicator",
          "PnlSetting", "GrpOutput",   "ChkPath_1",  "ChkPath_2",   "BtnSaveDir", "GrpOption", "Label1",
          "PnlFormat",  "BtnJPG",      "BtnPNG",     "BtnGIF",      "BtnWEBP",    "BtnTIFF",   "LblResize",
          "ChkWidth",   "EditWidth",   "LblQuality", "EditQuality", "PnlInfo",    "EditInfo",  "ProgressBar",
          "PopSave",    "ChkJPG",      "ChkPNG",     "ChkGIF",      "ChkWEBP",    "ChkTIFF",   "PopList",
          "BtnDelete",  "BtnDeleteAll"})
        EXPECT_NE(w.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;

    EXPECT_EQ(p.header->height(), 50);
    EXPECT_EQ(p.progress->height(), 17);
    EXPECT_EQ(p.start->height(), 35);
    EXPECT_GE(p.start->width(), 120) << "wider only where a caption needs it";
    EXPECT_GE(p.list->columnWidth(0), 240) << "the names take the room the others leave";
    EXPECT_EQ(p.list->columnWidth(1), 60);
    EXPECT_GE(p.list->columnWidth(2), 60);
    EXPECT_EQ(p.list->header()->length(), p.list->viewport()->width());
    EXPECT_EQ(p.list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(p.list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(p.list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(p.donate->isVisible());
    EXPECT_FALSE(p.logo->isVisible());
    EXPECT_FALSE(p.indicator->isVisible());
    EXPECT_FALSE(p.progress->isVisible());
    EXPECT_EQ(p.pages->currentWidget(), p.homePage);
    EXPECT_EQ(p.folderButton->text(), QString::fromUtf8("…"));
    EXPECT_EQ(p.quality->toolTip(), "Used for lossy compression") << "in the window's language";
    // Every control of the settings page is a Tab stop; the version line is not.
    for (QWidget* control :
         {static_cast<QWidget*>(p.useWidth), static_cast<QWidget*>(p.width), static_cast<QWidget*>(p.quality),
          static_cast<QWidget*>(p.jobs), static_cast<QWidget*>(p.strip)})
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
    EXPECT_FALSE(p.version->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(p.version->isReadOnly());
    EXPECT_EQ(p.version->text(), "Version: " + FileVersionText(QStringLiteral("%d.%d.%d")));

    // The two pages, switched by the header.
    QTest::mouseClick(p.settings, Qt::LeftButton);
    EXPECT_EQ(p.pages->currentWidget(), p.settingsPage);
    QTest::mouseClick(p.home, Qt::LeftButton);
    EXPECT_EQ(p.pages->currentWidget(), p.homePage);

    // Clicking the information line leaves no caret behind.
    QTest::mouseClick(p.settings, Qt::LeftButton);
    w.activateWindow();
    QTest::mouseClick(p.version, Qt::LeftButton);
    EXPECT_FALSE(p.version->hasFocus());
}

TEST_F(MainWindowTest, FirstStartShowsTheDefaultsAndWritesNothing) {
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    EXPECT_EQ(w.state().Choices().Format->Name, "JPG");
    EXPECT_TRUE(p.FormatButton("JPG")->isChecked());
    EXPECT_EQ(p.start->text(), "Convert to JPG");
    EXPECT_TRUE(p.besideSources->isChecked());
    EXPECT_FALSE(p.chosenFolder->isChecked());
    EXPECT_EQ(p.chosenFolder->text(), QDir::homePath() + "/Desktop/Ornifex");
    EXPECT_FALSE(p.useWidth->isChecked());
    EXPECT_FALSE(p.width->isEnabled());
    EXPECT_EQ(p.width->Value(), 540);
    EXPECT_EQ(p.quality->Value(), 75);
    EXPECT_FALSE(w.state().AutoMode());
    EXPECT_TRUE(w.takesDrops());
    QSettings settings(QStringLiteral("Morvane"), QStringLiteral("Ornifex"));
    settings.setFallbacksEnabled(false);  // the organisation's own file holds the installation's identity
    EXPECT_TRUE(settings.allKeys().isEmpty()) << settings.allKeys().join(",").toStdString();
}

TEST_F(MainWindowTest, EveryChangeIsStoredAtOnceAndShownAfterARestart) {
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(p.settings, Qt::LeftButton);

    // The format from the start button's menu: the caption and the page's radio buttons follow.
    p.FormatAction("WEBP")->trigger();
    EXPECT_EQ(p.start->text(), "Convert to WEBP");
    EXPECT_TRUE(p.FormatButton("WEBP")->isChecked());
    EXPECT_EQ(Stored("format").toString(), "WEBP");
    ClickRadio(p.FormatButton("TIFF"));
    EXPECT_EQ(Stored("format").toString(), "TIFF");
    EXPECT_EQ(p.start->text(), "Convert to TIFF");

    // Choosing a folder stores it but leaves the output beside the sources.
    QString askedTitle, askedLabel, askedStart;
    w.setFolderChooser([&](QString& path, const QString& title, const QString& ok) {
        askedStart = path;
        askedTitle = title;
        askedLabel = ok;
        path = QString::fromStdString(files.file("chosen"));
        return true;
    });
    QTest::mouseClick(p.folderButton, Qt::LeftButton);
    EXPECT_EQ(askedTitle, "Select Folder");
    EXPECT_EQ(askedLabel, "OK");
    // The stored folder does not exist yet: the picker opens at its nearest existing parent.
    EXPECT_TRUE(QFileInfo(askedStart).isDir()) << askedStart.toStdString();
    EXPECT_TRUE((QDir::homePath() + "/Desktop/Ornifex").startsWith(askedStart)) << askedStart.toStdString();
    EXPECT_EQ(p.chosenFolder->text(), QString::fromStdString(files.file("chosen")));
    EXPECT_EQ(Stored("savepath").toString(), QString::fromStdString(files.file("chosen")));
    // Picking a folder chooses it.
    EXPECT_TRUE(p.chosenFolder->isChecked());
    EXPECT_EQ(Stored("save").toInt(), 2);

    // A cancelled choice changes nothing.
    w.setFolderChooser([](QString&, const QString&, const QString&) { return false; });
    QTest::mouseClick(p.folderButton, Qt::LeftButton);
    EXPECT_EQ(p.chosenFolder->text(), QString::fromStdString(files.file("chosen")));

    ClickRadio(p.chosenFolder);
    EXPECT_EQ(Stored("save").toInt(), 2);
    ClickRadio(p.besideSources);
    EXPECT_EQ(Stored("save").toInt(), 1);
    ClickRadio(p.chosenFolder);

    ClickRadio(p.useWidth);
    EXPECT_TRUE(p.width->isEnabled());
    EXPECT_EQ(Stored("resize_w").toInt(), 1);

    // Keystroke by keystroke: a partly typed number is stored as it reads.
    std::vector<int> typed;
    QObject::connect(p.quality, &TNumberBox::Changed, [&] { typed.push_back(Stored("quality").toInt()); });
    p.quality->setFocus();
    p.quality->selectAll();
    QTest::keyClicks(p.quality, "85");
    EXPECT_EQ(typed, (std::vector<int>{8, 85}));
    EXPECT_EQ(Stored("quality").toInt(), 85);

    p.width->setFocus();
    p.width->selectAll();
    QTest::keyClicks(p.width, "5000");
    EXPECT_EQ(Stored("width").toInt(), 5000);

    // A box emptied reads as its minimum, and is stored so at once.
    p.quality->setFocus();
    p.quality->selectAll();
    QTest::keyClick(p.quality, Qt::Key_Delete);
    EXPECT_EQ(Stored("quality").toInt(), 40);
    p.width->setFocus();
    p.width->selectAll();
    QTest::keyClick(p.width, Qt::Key_Backspace);
    EXPECT_EQ(Stored("width").toInt(), 0);
    QTest::keyClicks(p.width, "5000");

    // Out of range while typing, corrected when the focus leaves.
    p.quality->setFocus();
    p.quality->selectAll();
    QTest::keyClicks(p.quality, "150");
    EXPECT_EQ(Stored("quality").toInt(), 150);
    p.width->setFocus();
    EXPECT_EQ(p.quality->Value(), 100);
    EXPECT_EQ(Stored("quality").toInt(), 100);

    // Metadata removal is off until chosen, and says why it matters.
    EXPECT_FALSE(p.strip->isChecked());
    EXPECT_NE(p.strip->toolTip().indexOf("GPS"), -1);
    ClickRadio(p.strip);
    EXPECT_EQ(Stored("strip_metadata").toInt(), 1);

    // Conversions at once: automatic unless a number is chosen.
    EXPECT_EQ(p.jobs->text(), "Auto");
    EXPECT_FALSE(Stored("jobs").isValid());
    p.jobs->stepUp();
    p.jobs->stepUp();
    EXPECT_EQ(Stored("jobs").toInt(), 2);

    DestroyWindow();
    TMainWindow& again = MakeWindow();
    const WindowParts q(again);
    EXPECT_EQ(q.jobs->value(), 2);
    EXPECT_TRUE(q.strip->isChecked());
    EXPECT_EQ(again.state().Choices().Format->Name, "TIFF");
    EXPECT_TRUE(q.FormatButton("TIFF")->isChecked());
    EXPECT_EQ(q.start->text(), "Convert to TIFF");
    EXPECT_TRUE(q.chosenFolder->isChecked());
    EXPECT_EQ(q.chosenFolder->text(), QString::fromStdString(files.file("chosen")));
    EXPECT_TRUE(q.useWidth->isChecked());
    EXPECT_TRUE(q.width->isEnabled());
    EXPECT_EQ(q.width->Value(), 5000);
    EXPECT_EQ(q.quality->Value(), 100);
}

TEST_F(MainWindowTest, EachOutputFormatIsARadioButtonAndAMenuEntryCarryingItsName) {
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(p.settings, Qt::LeftButton);
    const QList<QAbstractButton*> radios = p.formatButtons;
    const QList<QAction*> entries = p.formatMenu->actions();
    ASSERT_EQ(p.formatRow->findChildren<QRadioButton*>().size(),
              static_cast<qsizetype>(std::size(kOutputFormats)));
    ASSERT_EQ(entries.size(), radios.size());
    for (qsizetype row = 0; row < radios.size(); ++row) {
        const QString name = OutputFormatName(kOutputFormats[row]);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(radios[row]->text(), name);
        EXPECT_EQ(radios[row]->parentWidget(), p.formatRow);
        if (row > 0) {
            // Along the row, or first on the next one when the row is full.
            const QRect before = radios[row - 1]->geometry();
            EXPECT_TRUE(radios[row]->x() > before.right() || radios[row]->y() > before.bottom())
                << "in the table's order";
        }
        EXPECT_EQ(entries[row]->text(), name);
        EXPECT_EQ(entries[row]->data().toString(), name);
        // The choice is the control's data, whatever its caption says.
        entries[row]->setText(QStringLiteral("caption"));
        entries[row]->trigger();
        EXPECT_EQ(w.state().Choices().Format, &kOutputFormats[row]);
        EXPECT_EQ(Stored("format").toString(), name);
        EXPECT_TRUE(radios[row]->isChecked());
        ClickRadio(radios[(row + 1) % radios.size()]);
        radios[row]->setText(QStringLiteral("caption"));
        ClickRadio(radios[row]);
        EXPECT_EQ(Stored("format").toString(), name);
    }
}

TEST_F(MainWindowTest, AFormatThatCannotBeWrittenHereIsShownDisabledWithTheReason) {
    SetMissingEncodersForTesting({"JXL"});
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    const qsizetype jxl = static_cast<qsizetype>(FindOutputFormat("JXL") - kOutputFormats);
    QAbstractButton* radio = p.formatButtons[jxl];
    QAction* entry = p.formatMenu->actions()[jxl];
    const bool radioEnabled = radio->isEnabled();
    const bool entryEnabled = entry->isEnabled();
    entry->setEnabled(true);
    entry->trigger();
    const TOutputFormat* chosen = w.state().Choices().Format;
    SetMissingEncodersForTesting({});
    EXPECT_FALSE(radioEnabled);
    EXPECT_FALSE(entryEnabled);
    EXPECT_TRUE(radio->toolTip().contains(QStringLiteral("libjxl-tools (cjxl)")))
        << radio->toolTip().toStdString();
    EXPECT_TRUE(entry->toolTip().contains(QStringLiteral("libjxl-tools (cjxl)")));
    EXPECT_NE(chosen, FindOutputFormat("JXL")) << "not chosen even when asked";
    EXPECT_TRUE(p.formatButtons[jxl - 1]->isEnabled());
    EXPECT_TRUE(p.formatButtons[jxl - 1]->toolTip().isEmpty());
}

TEST_F(MainWindowTest, StoredValuesAreShownWithinTheirRanges) {
    struct Case {
        QVariant quality, save, format;
        int shownQuality;
        bool secondPlace;
        const char* checkedFormat;
        QString shownFormat;
    };
    // A format that is not one of the five is a bad stored value: the default; one in another case
    // is that format.
    const Case cases[] = {{20, 1, "PNG", 40, false, "PNG", "PNG"},
                          {150, 0, "GIF", 100, false, "GIF", "GIF"},
                          {60, 2, "jpg", 60, true, "JPG", "JPG"},
                          {"junk", 7, "BMP", 75, false, "JPG", "JPG"}};
    for (const Case& c : cases) {
        Store("quality", c.quality);
        Store("save", c.save);
        Store("format", c.format);
        TMainWindow& w = MakeWindow();
        const WindowParts p(w);
        SCOPED_TRACE(c.format.toString().toStdString());
        EXPECT_EQ(p.quality->Value(), c.shownQuality);
        EXPECT_EQ(p.chosenFolder->isChecked(), c.secondPlace);
        EXPECT_EQ(p.besideSources->isChecked(), !c.secondPlace);
        EXPECT_EQ(p.start->text(), "Convert to " + c.shownFormat);
        for (QAbstractButton* radio : p.formatButtons)
            EXPECT_EQ(radio->isChecked(), radio == p.FormatButton(c.checkedFormat))
                << radio->text().toStdString();
    }
}

TEST_F(MainWindowTest, DroppedFolderListsItsImagesOnly) {
    std::filesystem::create_directories(files.path() / "pics" / "sub");
    MakeSolidImage(files.file("pics/a.jpg"));
    MakeSolidImage(files.file("pics/.hidden.png"));
    MakeSolidImage(files.file("pics/sub/b.png"));
    WriteFile(files.file("pics/notes.txt"), "not an image\n");

    TMainWindow& w = MakeWindow();

    const WindowParts p(w);
    EXPECT_TRUE(DropPaths(p.list->viewport(), {QString::fromStdString(files.file("pics"))}));
    QStringList titles = Column(w, 0);
    titles.sort();
    EXPECT_EQ(titles, (QStringList{".hidden.png", "a.jpg", "b.png"}));
    for (int row = 0; row < w.fileModel()->rowCount(); ++row) {
        EXPECT_EQ(Cell(w, row, 1), Cell(w, row, 0).endsWith("jpg") ? "JPG" : "PNG");
        EXPECT_EQ(Cell(w, row, 2), "Ready");
        const TFileInfo* info = w.fileModel()->List().Row(row).Info.get();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(QString::fromStdString(info->FileName).count("//"), 0);
    }

    // The same folder again, and a file that is listed: nothing new.
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("pics")) + "/",
                                   QString::fromStdString(files.file("pics/a.jpg"))});
    EXPECT_EQ(w.fileModel()->rowCount(), 3);

    // Another letter case is another path.
    MakeSolidImage(files.file("pics/A.JPG"));
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("pics/A.JPG"))});
    EXPECT_EQ(w.fileModel()->rowCount(), 4);
    EXPECT_EQ(Cell(w, 3, 0), "A.JPG");
}

TEST_F(MainWindowTest, DeleteRemovesTheSelectedRowsAndDeleteAllEverything) {
    QStringList paths;
    for (int i = 1; i <= 5; ++i) {
        const std::string path = files.file("p" + std::to_string(i) + ".png");
        MakeSolidImage(path, "8x8");
        paths << QString::fromStdString(path);
    }
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    DropPaths(p.list->viewport(), paths);
    ASSERT_EQ(Column(w, 0), (QStringList{"p1.png", "p2.png", "p3.png", "p4.png", "p5.png"}));

    // Rows 2 and 4 picked with the control key, as a user would.
    QTest::mouseClick(p.list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      p.list->visualRect(w.fileModel()->index(1, 0)).center());
    QTest::mouseClick(p.list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      p.list->visualRect(w.fileModel()->index(3, 0)).center());
    ASSERT_EQ(p.list->selectionModel()->selectedRows().size(), 2);
    p.removeSelected->trigger();
    EXPECT_EQ(Column(w, 0), (QStringList{"p1.png", "p3.png", "p5.png"}));

    p.removeAll->trigger();
    EXPECT_EQ(w.fileModel()->rowCount(), 0);
    DropPaths(p.list->viewport(), {paths[0]});
    EXPECT_EQ(Column(w, 0), QStringList{"p1.png"});
}

TEST_F(MainWindowTest, FilesOnTheCommandLineWithoutTheSwitchAreListed) {
    MakeSolidImage(files.file("x.jpg"));
    WriteFile(files.file("notes.txt"), "text");
    const QString x = QString::fromStdString(files.file("x.jpg"));
    for (const QStringList& arguments :
         {QStringList{"ornifex", x, x, QString::fromStdString(files.file("notes.txt"))},
          QStringList{"ornifex", "/Auto", "PNG", x},
          QStringList{"ornifex", QString::fromStdString(files.str())}}) {
        TMainWindow& w = MakeWindow(arguments);
        const WindowParts p(w);
        EXPECT_FALSE(w.state().AutoMode());
        EXPECT_EQ(Column(w, 0), QStringList{"x.jpg"}) << "walked and taken once, as a drop";
        EXPECT_EQ(p.start->text(), "Convert to JPG");
        EXPECT_TRUE(w.takesDrops());
    }
}

TEST_F(MainWindowTest, TheEmptyListSaysWhatToDoAndTheMenuAddsFilesAndFolders) {
    std::filesystem::create_directories(files.path() / "album");
    MakeSolidImage(files.file("album/a.png"));
    MakeSolidImage(files.file("album/b.png"));
    WriteFile(files.file("album/notes.txt"), "no picture");
    MakeSolidImage(files.file("single.jpg"));
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    auto* view = qobject_cast<TFileListView*>(p.list);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->EmptyHint(), "Drop images or folders here");

    QList<std::pair<bool, QString>> asked;
    w.setFileChooser([&](bool folder, const QString& start) {
        asked.append({folder, start});
        return folder ? QStringList{QString::fromStdString(files.file("album"))}
                      : QStringList{QString::fromStdString(files.file("single.jpg"))};
    });
    p.addFolder->trigger();
    EXPECT_EQ(Column(w, 0), (QStringList{"a.png", "b.png"}));
    // What was left out is said in passing.
    EXPECT_TRUE(p.status->isVisible());
    EXPECT_EQ(p.status->text(), "1 files were not images and were left out");
    p.addFiles->trigger();
    EXPECT_EQ(Column(w, 0), (QStringList{"a.png", "b.png", "single.jpg"}));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], std::make_pair(true, QDir::homePath())) << "nothing remembered yet";
    EXPECT_EQ(asked[1], std::make_pair(false, QString::fromStdString(files.file("album"))))
        << "the last folder is remembered";
    // A cancelled dialog adds nothing.
    w.setFileChooser([](bool, const QString&) { return QStringList{}; });
    p.addFiles->trigger();
    EXPECT_EQ(w.fileModel()->rowCount(), 3);
}

TEST_F(MainWindowTest, DeleteAndBackspaceRemoveTheSelectedRowsOnly) {
    for (const char* name : {"p1.png", "p2.png", "p3.png"}) MakeSolidImage(files.file(name));
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    DropPaths(p.list->viewport(), {QString::fromStdString(files.str())});
    ASSERT_EQ(w.fileModel()->rowCount(), 3);
    QStringList kept = Column(w, 0);
    const QString removed = kept.takeAt(1);
    p.list->setFocus();
    p.list->setCurrentIndex(w.fileModel()->index(1, 0));
    QTest::keyClick(p.list, Qt::Key_Delete);
    EXPECT_EQ(Column(w, 0), kept);
    QTest::keyClick(p.list, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(p.list, Qt::Key_Backspace);
    EXPECT_EQ(w.fileModel()->rowCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(files.file(removed.toStdString()))) << "rows go, files stay";
    EXPECT_EQ(p.removeSelected->toolTip(), "Removes rows from the list only; the files stay on disk");
}

TEST_F(MainWindowTest, TheWindowGrowsItsListAndComesBackAtItsSizeAndPlace) {
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    const int listHeight = p.list->height();
    w.resize(800, 700);
    QApplication::processEvents();
    EXPECT_GT(p.list->width(), 600) << "no preview beside it yet";
    EXPECT_GT(p.list->height(), listHeight + 150);
    EXPECT_TRUE(w.close());
    TMainWindow& again = MakeWindow();
    const WindowParts q(again);
    EXPECT_EQ(again.size(), QSize(800, 700));
}

TEST_F(MainWindowTest, MaximisedTheNamesTakeTheWidthAndALongOneLosesItsMiddle) {
    const std::string name = "holiday-in-the-mountains-with-the-whole-family-and-friends-0042.png";
    MakeSolidImage(files.file(name));
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file(name))});
    QTreeView* list = p.list;
    const auto fits = [&] {
        // Room for the style's margins around an item's text.
        return list->fontMetrics().horizontalAdvance(Cell(w, 0, 0)) + 16 <= list->columnWidth(0);
    };
    ASSERT_FALSE(fits()) << "too long for the classic size";
    // Cut, a name keeps its end: its number in a series and its kind.
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
    const int names = list->columnWidth(0), type = list->columnWidth(1), status = list->columnWidth(2);

    w.showMaximized();
    ASSERT_TRUE(WaitFor([&] { return w.width() > 700; }));
    QApplication::processEvents();
    EXPECT_EQ(list->columnWidth(1), type);
    EXPECT_EQ(list->columnWidth(2), status);
    const auto others = [&] {
        int width = 0;
        for (int column = 1; column < list->header()->count(); ++column)
            if (!list->isColumnHidden(column)) width += list->columnWidth(column);
        return width;
    };
    EXPECT_EQ(list->columnWidth(0), list->viewport()->width() - others());
    EXPECT_GT(list->columnWidth(0), names);
    // With the extra columns left out, the names take all the window gained.
    auto* view = static_cast<TFileListView*>(list);
    for (int column : {kThumbnailColumn, kFolderColumn, kPixelsColumn, kBytesColumn})
        view->ChooseColumn(column, false);
    EXPECT_EQ(list->columnWidth(0), list->viewport()->width() - type - status);
    EXPECT_GE(list->columnWidth(0) - names, w.width() - 429 - 10) << "the names take what the window gained";
    EXPECT_TRUE(fits());
    w.showNormal();
}

TEST_F(MainWindowTest, TheProgressBarCountsTheFiles) {
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    EXPECT_TRUE(p.progress->isTextVisible());
    p.progress->setMaximum(46);
    p.progress->setValue(12);
    EXPECT_EQ(p.progress->text(), "12 / 46");
}

struct LanguageCase {
    const char* language;
    QStringList headers;
    const char* home;
    const char* original;
    const char* start;
    const char* ready;
    const char* deleteEntry;
    const char* deleteAll;
    const char* version;
    friend void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.language; }
};

class WindowLanguageTest : public WindowTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(WindowLanguageTest, CaptionsFollowTheLanguage) {
    const LanguageCase& c = GetParam();
    TranslateComponent(nullptr, QString::fromLatin1(c.language));
    MakeSolidImage(files.file("x.png"));
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    EXPECT_EQ(w.windowTitle(), "Ornifex");
    QStringList headers;
    for (int i = 0; i < 3; ++i)
        headers << w.fileModel()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, c.headers);
    EXPECT_EQ(p.home->text(), QString::fromUtf8(c.home));
    EXPECT_EQ(p.besideSources->text(), QString::fromUtf8(c.original));
    EXPECT_EQ(p.start->text(), QString::fromUtf8(c.start));
    EXPECT_EQ(p.removeSelected->text(), QString::fromUtf8(c.deleteEntry));
    EXPECT_EQ(p.removeAll->text(), QString::fromUtf8(c.deleteAll));
    EXPECT_EQ(p.FormatAction("JPG")->text(), "JPG");
    EXPECT_TRUE(p.version->text().startsWith(QString::fromUtf8(c.version) + ": "));
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("x.png"))});
    EXPECT_EQ(Cell(w, 0, 2), QString::fromUtf8(c.ready));
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLanguageTest,
                         testing::Values(LanguageCase{"fr",
                                                      {QString::fromUtf8("Nom du fichier"), "Type", "Statut"},
                                                      "Accueil",
                                                      "Dossier de Fichier Original",
                                                      "Convertir en JPG",
                                                      "Prêt",
                                                      "Supprimer",
                                                      "Tout supprimer",
                                                      "Version"},
                                         LanguageCase{"ko",
                                                      {QString::fromUtf8("파일이름"),
                                                       QString::fromUtf8("타입"), QString::fromUtf8("상태")},
                                                      "처음화면",
                                                      "원본 파일 폴더",
                                                      "JPG 로 변환하기",
                                                      "준비",
                                                      "선택된 목록 삭제",
                                                      "모든 목록 삭제",
                                                      "버전"}),
                         [](const testing::TestParamInfo<LanguageCase>& test) {
                             return std::string(test.param.language);
                         });

}  // namespace
}  // namespace ornifex::test
