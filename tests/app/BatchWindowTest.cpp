#include <QAccessible>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <set>

#include "app/ActivityIndicator.h"
#include "app/StartButton.h"
#include "engine/RunFolder.h"
#include "i18n/Translate.h"
#include "tests/app/WindowFixture.h"
#include "tests/app/WindowParts.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/batch/support/Processes.h"
#include "widgets/StyledButton.h"

namespace ornifex::test {
namespace {

class BatchWindowTest : public WindowTest {
protected:
    // A listed image, and the chosen-folder option pointing below a plain file, where no folder can be made.
    TMainWindow& WindowWithUncreatableFolder() {
        MakeSolidImage(files.file("cat.png"));
        WriteFile(files.file("plain"), "a file, not a folder");
        TMainWindow& w = MakeWindow();
        const WindowParts p(w);
        DropPaths(p.list->viewport(), {QString::fromStdString(files.file("cat.png"))});
        ChooseFolder(w, QString::fromStdString(files.file("plain/out")));
        return w;
    }
};
namespace fs = std::filesystem;

std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

bool Idle(TMainWindow& w) {
    return w.batchPhase() == TBatchPhase::Idle || w.batchPhase() == TBatchPhase::Finished;
}

TEST_F(BatchWindowTest, MixedRowsEndInTheirStatusesWithOutputsInTheChosenFolder) {
    fs::create_directories(files.path() / "in");
    MakeSolidImage(files.file("in/photo.jpg"), "120x80", "orange");
    MakeSolidImage(files.file("in/logo.png"), "60x60", "navy");
    MakeAnimatedGif(files.file("in/anim.gif"), 40, 30, 3);
    MakePdf(files.file("in/doc.pdf"), 2, 612, 792);
    WriteFile(files.file("in/empty.png"), "");
    const std::string out = files.file("out/deeper");
    Store("jobs", 1);  // one row after the other, as the batch always ran

    TMainWindow& w = MakeWindow();

    const WindowParts p(w);
    p.FormatAction("PNG")->trigger();
    ChooseFolder(w, QString::fromStdString(out));
    QStringList drop;
    for (const char* name : {"photo.jpg", "logo.png", "anim.gif", "doc.pdf", "empty.png"})
        drop << QString::fromStdString(files.file(std::string("in/") + name));
    DropPaths(p.list->viewport(), drop);
    ASSERT_EQ(Column(w, 1), (QStringList{"JPG", "PNG", "GIF", "PDF", "PNG"}));

    std::vector<int> positions;
    QObject::connect(p.progress, &QProgressBar::valueChanged, [&](int v) { positions.push_back(v); });
    // How many rows say "Convert" at once, at every change of the list (not as often as a wait looks).
    qsizetype mostConverting = 0;
    const QObject watching;
    QObject::connect(w.fileModel(), &QAbstractItemModel::dataChanged, &watching,
                     [&] { mostConverting = std::max(mostConverting, Column(w, 2).count("Convert")); });
    QTest::mouseClick(p.start, Qt::LeftButton);

    // Running: the start button has become the stop control beside the turning indicator.
    EXPECT_EQ(w.batchPhase(), TBatchPhase::Running);
    EXPECT_TRUE(p.start->isEnabled());
    EXPECT_EQ(p.start->text(), "Stop");
    EXPECT_EQ(p.start->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_FALSE(p.home->isEnabled());
    EXPECT_FALSE(p.settings->isEnabled());
    EXPECT_FALSE(p.addFiles->isEnabled());
    EXPECT_FALSE(p.addFolder->isEnabled());
    EXPECT_TRUE(p.indicator->isVisible());
    EXPECT_TRUE(p.indicator->Animate());
    EXPECT_TRUE(p.progress->isVisible());
    EXPECT_EQ(p.progress->maximum(), 5);
    EXPECT_EQ(w.savePath(), QString::fromStdString(out) + "/");
    EXPECT_TRUE(fs::is_directory(out));

    // Nothing gets in or out of the list, and the window stays when the user says no.
    QStringList asked;
    w.setQuestionAsker([&](const QString& text, const QString& title) {
        asked << text << title;
        return false;
    });
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(asked, (QStringList{"Stop converting and close?", "Ornifex"}));
    p.list->selectAll();
    p.removeSelected->trigger();
    p.removeAll->trigger();
    MakeSolidImage(files.file("in/late.png"));
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("in/late.png"))});
    EXPECT_EQ(w.fileModel()->rowCount(), 5);

    ASSERT_TRUE(WaitFor([&] { return Idle(w); })) << Column(w, 2).join(",").toStdString();
    EXPECT_EQ(Column(w, 2), (QStringList{"Success", "Success", "Success", "Success", "Fail"}));
    EXPECT_EQ(mostConverting, 1);
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5, 0}));
    EXPECT_FALSE(p.progress->isVisible());
    EXPECT_FALSE(p.indicator->isVisible());
    EXPECT_FALSE(p.indicator->Animate());
    EXPECT_TRUE(p.home->isEnabled());
    EXPECT_TRUE(p.settings->isEnabled());
    EXPECT_TRUE(p.addFiles->isEnabled());
    EXPECT_EQ(p.start->text(), "Convert to PNG");

    const auto outputs = FilesIn(out);
    EXPECT_TRUE(outputs.count("photo.png"));
    EXPECT_TRUE(outputs.count("logo.png"));
    EXPECT_TRUE(outputs.count("anim.png"));
    EXPECT_GE(outputs.size(), 5u) << "two pages of the document";
    EXPECT_EQ(FilesIn(files.path() / "in").size(), 6u) << "nothing written beside the sources";

    // A second press tries the row that failed again, and only it: nothing is converted twice.
    QTest::mouseClick(p.start, Qt::LeftButton);
    EXPECT_EQ(p.progress->maximum(), 1);
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(Column(w, 2), (QStringList{"Success", "Success", "Success", "Success", "Fail"}));
    EXPECT_EQ(FilesIn(out), outputs);

    // Idle again: the window closes and lets its rows go.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(w.fileModel()->rowCount(), 0);
    EXPECT_FALSE(w.takesDrops());
}

TEST_F(BatchWindowTest, OutputBesideTheSourcesByDefault) {
    MakeSolidImage(files.file("cat.png"));
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("cat.png"))});
    QTest::mouseClick(p.start, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(Cell(w, 0, 2), "Success");
    EXPECT_TRUE(fs::exists(files.file("cat.jpg")));
    EXPECT_EQ(w.savePath(), "");
}

TEST_F(BatchWindowTest, EmptyListStartsNothing) {
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    bool messaged = false;
    w.setMessageShower([&](const QString&, const QString&) { messaged = true; });
    QTest::mouseClick(p.start, Qt::LeftButton);
    EXPECT_TRUE(p.start->isEnabled());
    EXPECT_EQ(p.start->text(), "Convert to JPG");
    EXPECT_FALSE(p.progress->isVisible());
    EXPECT_FALSE(messaged);
}

TEST_F(BatchWindowTest, UncreatableFolderIsReportedAndNothingStarts) {
    TMainWindow& w = WindowWithUncreatableFolder();
    const WindowParts p(w);
    QStringList shown;
    w.setMessageShower([&](const QString& text, const QString& title) { shown << text << title; });
    QTest::mouseClick(p.start, Qt::LeftButton);
    // The sentence, then the folder and the system's reason.
    EXPECT_EQ(shown, (QStringList{"Please select a folder to save to again.\n" +
                                      QString::fromStdString(files.file("plain/out")) + " (Not a directory)",
                                  "Ornifex"}));
    EXPECT_TRUE(p.start->isEnabled());
    EXPECT_EQ(p.start->text(), "Convert to JPG");
    EXPECT_FALSE(p.progress->isVisible());
    EXPECT_FALSE(p.indicator->isVisible());
    EXPECT_EQ(w.batchPhase(), TBatchPhase::Idle);
    // That nothing starts later either can only be watched for a while.
    Serve(200);
    EXPECT_EQ(Cell(w, 0, 2), "Ready");
    EXPECT_FALSE(fs::exists(files.file("cat.jpg")));
}

TEST_F(BatchWindowTest, FolderMessageIsAnErrorBoxOfItsOwnAboveEverything) {
    TMainWindow& w = WindowWithUncreatableFolder();
    const WindowParts p(w);

    struct Seen {
        bool found = false;
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        bool onTop = false, owned = true;
    } seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = {true,
                box->text(),
                box->windowTitle(),
                box->icon(),
                box->standardButtons(),
                bool(box->windowFlags() & Qt::WindowStaysOnTopHint),
                box->parent() != nullptr};
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(p.start, Qt::LeftButton);
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.text.startsWith("Please select a folder to save to again.\n"))
        << seen.text.toStdString();
    EXPECT_EQ(seen.title, "Ornifex");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_TRUE(seen.onTop);
    EXPECT_FALSE(seen.owned) << "owned by the application, not the window";
    EXPECT_TRUE(p.start->isEnabled());
}

TEST_F(BatchWindowTest, AutomaticModeConvertsBesideTheSourcesThenCloses) {
    fs::create_directories(files.path() / "a" / "b");
    MakeSolidImage(files.file("a/x.jpg"));
    MakeSolidImage(files.file("a/b/y.gif"));
    MakeSolidImage(files.file("a/b/z.jpg"));
    // The stored folder choice does not apply to an automatic batch.
    Store("save", 2);
    Store("savepath", QString::fromStdString(files.file("elsewhere")));
    TranslateComponent(nullptr, QStringLiteral("fr"));

    const QString before = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(files.file("a")));
    TMainWindow& w =
        MakeWindow({"ornifex", "/auto", "PNG", "x.jpg", QString::fromStdString(files.file("a/b"))});
    const WindowParts p(w);
    QDir::setCurrent(before);

    EXPECT_TRUE(w.state().AutoMode());
    EXPECT_FALSE(w.takesDrops());
    EXPECT_EQ(w.state().Choices().Format->Name, "PNG");
    QStringList titles = Column(w, 0);
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles.last(), "x.jpg") << "the last argument is listed first";
    EXPECT_EQ(w.batchPhase(), TBatchPhase::Running) << "started at once";
    EXPECT_EQ(p.start->text(), "Arrêter");

    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(Column(w, 2), (QStringList{"Succès", "Succès", "Succès"}));
    EXPECT_TRUE(fs::exists(files.file("a/x.png")));
    EXPECT_TRUE(fs::exists(files.file("a/b/y.png")));
    EXPECT_TRUE(fs::exists(files.file("a/b/z.png")));
    EXPECT_FALSE(fs::exists(files.file("elsewhere")));

    EXPECT_EQ(p.start->text(), "PNG converti");
    EXPECT_EQ(p.start->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_TRUE(p.home->isEnabled());
    EXPECT_FALSE(p.settings->isEnabled());

    // No drop target in automatic mode.
    MakeSolidImage(files.file("late.png"));
    EXPECT_FALSE(DropPaths(p.list->viewport(), {QString::fromStdString(files.file("late.png"))}));
    EXPECT_EQ(w.fileModel()->rowCount(), 3);

    QTest::mouseClick(p.start, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(BatchWindowTest, TheAutomaticWindowSaysWhatItAppliesAndTakesNoFilesOnceDone) {
    MakeSolidImage(files.file("photo.png"), "200x100");
    WriteFile(files.file("fake.jpg"), "just text, named like a picture");
    MakeSolidImage(files.file("late.png"));
    // Choices stored on the settings page long ago, which the file manager's entry never shows.
    Store("resize_w", 1);
    Store("width", 50);
    Store("quality", 60);
    Store("strip_metadata", 1);
    TMainWindow& w = MakeWindow({"ornifex", "/auto", "JPG", QString::fromStdString(files.file("photo.png")),
                                 QString::fromStdString(files.file("fake.jpg"))});
    const WindowParts p(w);
    const QString applied = "JPG, width 50 px, quality 60, metadata removed";
    ASSERT_EQ(w.batchPhase(), TBatchPhase::Running);
    EXPECT_TRUE(p.status->isVisible());
    EXPECT_EQ(p.status->text(), applied) << "while it runs";
    EXPECT_FALSE(p.addFiles->isEnabled());

    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(Column(w, 2), (QStringList{"Fail", "Success"}));
    EXPECT_EQ(p.status->text(), "1 converted, 1 failed\n" + applied);
    EXPECT_LE(p.status->heightForWidth(p.status->width()), p.status->height()) << "the whole text shows";
    EXPECT_EQ(Probe(files.file("photo.jpg")).width, 50) << "what it says is what it did";

    // The start button now closes the program: a file added now would be lost.
    EXPECT_FALSE(p.addFiles->isEnabled());
    EXPECT_FALSE(p.addFolder->isEnabled());
    bool asked = false;
    w.setFileChooser([&](bool, const QString&) {
        asked = true;
        return QStringList{QString::fromStdString(files.file("late.png"))};
    });
    p.addFiles->trigger();
    p.addFolder->trigger();
    QTest::keyClick(p.list, Qt::Key_O, Qt::ControlModifier);
    w.addPaths({QString::fromStdString(files.file("late.png"))});
    EXPECT_FALSE(asked);
    EXPECT_EQ(w.fileModel()->rowCount(), 2);
    QTest::mouseClick(p.start, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(BatchWindowTest, AClickOnTheMenuMarkOpensTheFormatMenuAndStartsNothing) {
    MakeSolidImage(files.file("cat.jpg"));
    TMainWindow& w = MakeWindow();
    // At the top of the test screen, so that the format menu has room below the button.
    w.move(w.x(), 0);
    const WindowParts p(w);
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("cat.jpg"))});
    TStyledButton* start = p.start;
    ASSERT_TRUE(start->HasMenuMark());
    const QPoint mark(start->width() - TStyledButton::kMenuMarkInset - TStyledButton::kMenuMarkWidth / 2,
                      start->height() / 2);
    // Each click on the mark once started a batch of its own.
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(start, Qt::LeftButton, Qt::NoModifier, mark);
        ASSERT_EQ(w.batchPhase(), TBatchPhase::Idle);
        ASSERT_TRUE(p.formatMenu->isVisible());
        EXPECT_GE(p.formatMenu->y(), start->mapToGlobal(QPoint(0, start->height())).y())
            << "below the button";
        if (click < 2) p.formatMenu->hide();
    }
    QTest::mouseClick(p.formatMenu, Qt::LeftButton, Qt::NoModifier,
                      p.formatMenu->actionGeometry(p.FormatAction("PNG")).center());
    EXPECT_FALSE(p.formatMenu->isVisible());
    EXPECT_EQ(w.state().Choices().Format->Name, "PNG");
    EXPECT_EQ(start->text(), "Convert to PNG");
    Serve(200);
    EXPECT_EQ(Cell(w, 0, 2), "Ready");
    EXPECT_EQ(FilesIn(files.path()), std::set<std::string>{"cat.jpg"});

    // The rest of the button starts.
    QTest::mouseClick(start, Qt::LeftButton, Qt::NoModifier, QPoint(start->width() / 3, start->height() / 2));
    EXPECT_EQ(w.batchPhase(), TBatchPhase::Running);
    EXPECT_FALSE(start->HasMenuMark());
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(FilesIn(files.path()), (std::set<std::string>{"cat.jpg", "cat.png"}));
}

// Documents that Ghostscript runs for ever, and a picture: a batch that runs until it is stopped.
QStringList EndlessBatch(const TempDir& files) {
    QStringList paths;
    for (const char* name : {"loop1.ai", "loop2.ai"}) {
        WriteFile(files.file(name), "\n{ } loop\n");
        paths << QString::fromStdString(files.file(name));
    }
    MakeSolidImage(files.file("later.png"));
    paths << QString::fromStdString(files.file("later.png"));
    return paths;
}

TEST_F(BatchWindowTest, TheStartButtonStopsARunningBatch) {
    Store("jobs", 2);
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    DropPaths(p.list->viewport(), EndlessBatch(files));
    ASSERT_EQ(w.fileModel()->rowCount(), 3);
    QTest::mouseClick(p.start, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Column(w, 2) == QStringList{"Convert", "Convert", "Ready"}; }));

    QTest::mouseClick(p.start, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(Column(w, 2), (QStringList{"Stopped", "Stopped", "Stopped"}));
    EXPECT_EQ(p.start->text(), "Convert to JPG");
    EXPECT_FALSE(p.indicator->isVisible());
    EXPECT_FALSE(p.progress->isVisible());
    EXPECT_TRUE(p.settings->isEnabled());
    EXPECT_EQ(FilesIn(files.path()), (std::set<std::string>{"later.png", "loop1.ai", "loop2.ai"}));
}

TEST_F(BatchWindowTest, StartAfterAStopConvertsWhatIsLeftAndAfterAWholeBatchEverythingAgain) {
    Store("jobs", 1);
    MakeSolidImage(files.file("a.png"));
    WriteFile(files.file("loop.ai"), "\n{ } loop\n");
    MakeSolidImage(files.file("b.png"));
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    DropPaths(p.list->viewport(),
              {QString::fromStdString(files.file("a.png")), QString::fromStdString(files.file("loop.ai")),
               QString::fromStdString(files.file("b.png"))});
    ASSERT_EQ(Column(w, 0), (QStringList{"a.png", "loop.ai", "b.png"}));
    QTest::mouseClick(p.start, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Column(w, 2) == QStringList{"Success", "Convert", "Ready"}; }));
    QTest::mouseClick(p.start, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    ASSERT_EQ(Column(w, 2), (QStringList{"Success", "Stopped", "Stopped"}));

    // The document that never ends goes; the picture the stop kept back is what is left to do.
    p.list->selectionModel()->select(w.fileModel()->index(1, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    p.removeSelected->trigger();
    ASSERT_EQ(Column(w, 0), (QStringList{"a.png", "b.png"}));
    QTest::mouseClick(p.start, Qt::LeftButton);
    EXPECT_EQ(p.progress->maximum(), 1);
    EXPECT_EQ(Column(w, 2), (QStringList{"Success", "Ready"}));
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(Column(w, 2), (QStringList{"Success", "Success"}));
    EXPECT_EQ(p.status->text(), "1 converted");
    EXPECT_EQ(FilesIn(files.path()), (std::set<std::string>{"a.jpg", "a.png", "b.jpg", "b.png", "loop.ai"}))
        << "no copy of a converted file";

    // Every row converted: the next start converts them all again, under fresh names.
    QTest::mouseClick(p.start, Qt::LeftButton);
    EXPECT_EQ(p.progress->maximum(), 2);
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(FilesIn(files.path()), (std::set<std::string>{"a (1).jpg", "a.jpg", "a.png", "b (1).jpg",
                                                            "b.jpg", "b.png", "loop.ai"}));
}

TEST_F(BatchWindowTest, ReturnStartsABatchAndEscapeStopsItWithTheFocusKeptOnTheButton) {
    Store("jobs", 2);
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    DropPaths(p.list->viewport(), EndlessBatch(files));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    p.start->setFocus(Qt::TabFocusReason);
    int focusMoves = 0;
    const QObject watching;
    QObject::connect(qApp, &QApplication::focusChanged, &watching, [&] { ++focusMoves; });
    QTest::keyClick(p.start, Qt::Key_Return);
    EXPECT_EQ(w.batchPhase(), TBatchPhase::Running);
    ASSERT_TRUE(WaitFor([&] { return Column(w, 2) == QStringList{"Convert", "Convert", "Ready"}; }));
    // The pages stay as they are while it runs, whatever the keys say.
    QTest::keyClick(p.start, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(p.pages->currentWidget(), p.homePage);

    QTest::keyClick(p.start, Qt::Key_Escape);
    EXPECT_TRUE(p.start->isEnabled()) << "the stopping button keeps the focus";
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(Column(w, 2), (QStringList{"Stopped", "Stopped", "Stopped"}));
    EXPECT_TRUE(p.start->hasFocus());
    EXPECT_EQ(focusMoves, 0) << "the focus never left the start button";
}

TEST_F(BatchWindowTest, ClosingDuringABatchStopsItWhenTheUserAgrees) {
    Store("jobs", 2);  // the picture waits behind the documents, so the batch is surely under way
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    DropPaths(p.list->viewport(), EndlessBatch(files));
    QTest::mouseClick(p.start, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Column(w, 2) == QStringList{"Convert", "Convert", "Ready"}; }));
    w.setQuestionAsker([](const QString&, const QString&) { return true; });
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(FilesIn(files.path()), (std::set<std::string>{"later.png", "loop1.ai", "loop2.ai"}));
}

TEST_F(BatchWindowTest, ARowTellsWhyItFailedAndTheWindowHowTheBatchWent) {
    MakeSolidImage(files.file("good.png"));
    WriteFile(files.file("fake.png"), "just text, named like a picture");
    TranslateComponent(nullptr, QStringLiteral("it"));
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    TranslateComponent(&w, QStringLiteral("it"));
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("good.png")),
                                   QString::fromStdString(files.file("fake.png"))});
    EXPECT_FALSE(p.status->isVisible());
    const QSize size = w.size();
    QTest::mouseClick(p.start, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(Column(w, 2), (QStringList{"Successo", "Fallimento"}));
    // The cause in the user's language, the tool's own line below it; the status text stays as it was.
    const QString why = w.fileModel()->index(1, 0).data(Qt::ToolTipRole).toString();
    EXPECT_EQ(why, "<qt>" + QString::fromStdString(files.file("fake.png")) +
                       "<br>Non è un'immagine (il file contiene testo)<br>improper image header</qt>");
    EXPECT_EQ(w.fileModel()->index(1, 2).data(Qt::ToolTipRole).toString(), why);
    EXPECT_EQ(w.fileModel()->index(0, 0).data(Qt::ToolTipRole).toString(),
              "<qt>" + QString::fromStdString(files.file("good.png")) + "</qt>")
        << "the full path, which tells same-named files apart";
    EXPECT_TRUE(p.status->isVisible());
    EXPECT_EQ(p.status->text(), "1 convertiti, 1 non riusciti");
    EXPECT_EQ(w.size(), size) << "the window keeps its size";
    // A screen reader finds the line as a status bar, named by what it says.
    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(p.status);
    EXPECT_EQ(status->role(), QAccessible::StatusBar);
    EXPECT_EQ(status->text(QAccessible::Name), "1 convertiti, 1 non riusciti");

    // Selected, the failed row says why without the pointer over it: in the status line, and as
    // its cells' description.
    p.list->setCurrentIndex(w.fileModel()->index(1, 0));
    const QString line = "Non è un'immagine (il file contiene testo): improper image header";
    EXPECT_EQ(p.status->text(), line);
    EXPECT_EQ(status->text(QAccessible::Name), line);
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(p.list)->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(1, 2)->text(QAccessible::Description), line);
    EXPECT_EQ(table->cellAt(0, 2)->text(QAccessible::Description), "");
    // A row without a reason, or none selected, gives the summary back.
    p.list->setCurrentIndex(w.fileModel()->index(0, 0));
    EXPECT_EQ(p.status->text(), "1 convertiti, 1 non riusciti");
    p.list->setCurrentIndex(w.fileModel()->index(1, 0));
    p.list->clearSelection();
    EXPECT_EQ(p.status->text(), "1 convertiti, 1 non riusciti");

    // A new batch starts without the old words.
    QTest::mouseClick(p.start, Qt::LeftButton);
    EXPECT_FALSE(p.status->isVisible());
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
}

TEST_F(BatchWindowTest, AnAutomaticStartWithAFormatNotOursListsTheFilesAndConvertsNothing) {
    MakeSolidImage(files.file("cat.png"));
    for (const QString& format : {QStringLiteral("HTML"), QString()}) {
        TMainWindow& w =
            MakeWindow({"ornifex", "/auto", format, QString::fromStdString(files.file("cat.png"))});
        const WindowParts p(w);
        EXPECT_FALSE(w.state().AutoMode()) << format.toStdString();
        EXPECT_EQ(Column(w, 0), QStringList{"cat.png"});
        EXPECT_EQ(w.batchPhase(), TBatchPhase::Idle);
        EXPECT_EQ(p.start->text(), "Convert to JPG");
        EXPECT_TRUE(w.takesDrops()) << "an ordinary window";
    }
    EXPECT_EQ(FilesIn(files.path()), std::set<std::string>{"cat.png"});
    // A stored format that is not one of ours reads as the default.
    Store("format", "HTML");
    EXPECT_EQ(MakeWindow().state().Choices().Format->Name, "JPG");
}

TEST_F(BatchWindowTest, AnAutomaticFormatInAnyCaseIsThatFormatThroughout) {
    // A lower-case name once kept only an animation's first frame: every step reads the one row.
    MakeAnimatedGif(files.file("anim.gif"), 40, 30, 3);
    TMainWindow& w = MakeWindow({"ornifex", "/auto", "gif", QString::fromStdString(files.file("anim.gif"))});
    const WindowParts p(w);
    EXPECT_EQ(w.state().Choices().Format->Name, "GIF");
    ASSERT_TRUE(WaitFor([&] { return w.batchPhase() == TBatchPhase::Finished; }));
    EXPECT_EQ(p.start->text(), "GIF converted");
    const ImageProbe made = Probe(files.file("anim (1).gif"));
    EXPECT_EQ(made.format, "GIF");
    EXPECT_EQ(made.frames, 3);
}

TEST_F(BatchWindowTest, AnAutomaticBatchWithNothingToConvertIsDoneAtOnceAndSaysSo) {
    WriteFile(files.file("notes.txt"), "no picture here");
    TMainWindow& w = MakeWindow({"ornifex", "/auto", "png", QString::fromStdString(files.file("notes.txt"))});
    const WindowParts p(w);
    EXPECT_EQ(w.fileModel()->rowCount(), 0);
    EXPECT_EQ(w.batchPhase(), TBatchPhase::Finished);
    EXPECT_EQ(p.start->text(), "Close") << "nothing was converted";
    EXPECT_TRUE(p.status->isVisible());
    EXPECT_EQ(p.status->text(), "Nothing to convert");
    Serve(50);
    EXPECT_TRUE(p.status->isVisible()) << "no passing note's timer hides it";
    EXPECT_FALSE(p.addFiles->isEnabled());
    EXPECT_FALSE(p.addFolder->isEnabled());
    QTest::mouseClick(p.start, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(BatchWindowTest, WindowDestroyedMidBatchEndsItsToolsAndLeavesNothingUnfinished) {
    // Pictures that convert while Ghostscript runs for ever on the documents: the batch cannot end
    // by itself, and the pictures are wherever they are when the window goes.
    for (int i = 0; i < 3; ++i) MakeSolidImage(files.file("p" + std::to_string(i) + ".png"), "400x400");
    for (const char* name : {"loop1.ai", "loop2.ai"}) WriteFile(files.file(name), "\n{ } loop\n");
    const std::set<std::string> sources{"loop1.ai", "loop2.ai", "p0.png", "p1.png", "p2.png"};
    Store("jobs", 3);
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    DropPaths(p.list->viewport(), {QString::fromStdString(files.str())});
    ASSERT_EQ(w.fileModel()->rowCount(), 5);
    QTest::mouseClick(p.start, Qt::LeftButton);
    const auto tools = [] {
        std::size_t count = 0;
        for (const std::string& name : DescendantsOf(::getpid()))
            count += name == "gs" || name == "magick" || name == "cjpeg";
        return count;
    };
    const auto ghostscripts = [] {
        const auto names = DescendantsOf(::getpid());
        return std::count(names.begin(), names.end(), "gs");
    };
    ASSERT_TRUE(WaitFor([&] { return ghostscripts() == 2; })) << "the documents' tools did not start";

    DestroyWindow();

    // Its tools were ended and reaped before it was gone.
    EXPECT_EQ(tools(), 0u) << "a tool outlived the window";
    // Beside the sources only whole outputs: a picture converted in time, none cut short.
    for (const std::string& name : FilesIn(files.path())) {
        if (sources.count(name)) continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(name == "p0.jpg" || name == "p1.jpg" || name == "p2.jpg");
        const ImageProbe output = Probe(files.file(name));
        EXPECT_EQ(output.format, "JPEG");
        EXPECT_EQ(output.width, 400);
    }
    // The conversions' own folders went with them; the run folder holds its lock and a journal that
    // lists nothing unfinished.
    const fs::path run = RunFolder();
    for (const std::string& name : FilesIn(run))
        if (name != "lock" && !(name == "journal" && fs::file_size(run / name) == 0))
            ADD_FAILURE() << name << " left in the run folder";
    // The steps the workers posted went with the window: serving the queue now must run none of them.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace ornifex::test
