// The settings page's output choices as a user works them: stored at once and shown again after a
// restart, a refused name pattern, and a window batch that sizes, names, skips and keeps sub-folders
// with the real tools.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "app/FileListModel.h"
#include "app/NumberBox.h"
#include "app/StartButton.h"
#include "tests/app/WindowFixture.h"
#include "tests/app/WindowParts.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/Images.h"
#include "tests/support/QtWait.h"
#include "widgets/StyledButton.h"

namespace ornifex::test {
namespace {

namespace fs = std::filesystem;

using OutputChoicesWindowTest = WindowTest;

void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void Type(TNumberBox* box, const char* number) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, number);
}

bool Idle(TMainWindow& w) {
    return w.batchPhase() == TBatchPhase::Idle || w.batchPhase() == TBatchPhase::Finished;
}

TEST_F(OutputChoicesWindowTest, EachChoiceIsStoredAtOnceAndShownAfterARestart) {
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(p.settings, Qt::LeftButton);

    // Today's behaviour until chosen otherwise: the width, enlarging, names as the sources'.
    EXPECT_EQ(p.sizeMode->currentText(), "Width(px)");
    EXPECT_FALSE(p.sizeMode->isEnabled()) << "sizing is off until its switch is on";
    EXPECT_TRUE(p.width->isVisible());
    EXPECT_FALSE(p.height->isVisible());
    EXPECT_EQ(p.dpi->Value(), 96);
    EXPECT_EQ(p.namePattern->text(), "");
    EXPECT_EQ(p.ifExists->currentText(), "Add a number");
    EXPECT_FALSE(p.keepFolders->isEnabled()) << "only with the one folder";
    EXPECT_TRUE(p.replaceOriginals->isEnabled());
    // Where the trash is, said where the user decides.
    EXPECT_NE(p.replaceOriginals->toolTip().indexOf("/Trash"), -1)
        << p.replaceOriginals->toolTip().toStdString();
    EXPECT_NE(p.ifExists->itemData(2, Qt::ToolTipRole).toString().indexOf("/Trash"), -1);

    p.useWidth->click();
    Choose(p.sizeMode, 2);  // fit in a box: its width and its height
    EXPECT_EQ(Stored("size_mode").toString(), "fit");
    EXPECT_TRUE(p.width->isVisible());
    EXPECT_TRUE(p.height->isVisible());
    Type(p.height, "300");
    EXPECT_EQ(Stored("height").toInt(), 300);
    p.noEnlarge->click();
    EXPECT_EQ(Stored("no_enlarge").toInt(), 1);
    Type(p.dpi, "150");
    EXPECT_EQ(Stored("dpi").toInt(), 150);
    p.namePattern->setFocus();
    QTest::keyClicks(p.namePattern, "{date}-{n}");
    EXPECT_EQ(Stored("name_pattern").toString(), "{date}-{n}");
    EXPECT_FALSE(p.nameProblem->isVisible());
    Choose(p.ifExists, 1);
    EXPECT_EQ(Stored("if_exists").toString(), "skip");
    p.keepDate->click();
    EXPECT_EQ(Stored("keep_date").toInt(), 1);
    p.replaceOriginals->click();
    EXPECT_EQ(Stored("replace_originals").toInt(), 1);
    // The one folder: sub-folders can be kept, originals are left alone.
    QTest::mouseClick(p.chosenFolder, Qt::LeftButton, Qt::NoModifier, QPoint(6, 9));
    EXPECT_TRUE(p.keepFolders->isEnabled());
    EXPECT_FALSE(p.replaceOriginals->isEnabled());
    p.keepFolders->click();
    EXPECT_EQ(Stored("keep_folders").toInt(), 1);

    DestroyWindow();
    TMainWindow& again = MakeWindow();
    const WindowParts q(again);
    EXPECT_EQ(q.sizeMode->currentIndex(), 2);
    EXPECT_TRUE(q.sizeMode->isEnabled());
    EXPECT_EQ(q.height->Value(), 300);
    EXPECT_TRUE(q.noEnlarge->isChecked());
    EXPECT_EQ(q.dpi->Value(), 150);
    EXPECT_EQ(q.namePattern->text(), "{date}-{n}");
    EXPECT_EQ(q.ifExists->currentIndex(), 1);
    EXPECT_TRUE(q.keepDate->isChecked());
    EXPECT_TRUE(q.replaceOriginals->isChecked());
    EXPECT_FALSE(q.replaceOriginals->isEnabled());
    EXPECT_TRUE(q.keepFolders->isChecked());
    EXPECT_TRUE(q.keepFolders->isEnabled());
    const TBatchRequest request = again.state().BatchRequest();
    EXPECT_EQ(request.Options.SizeMode, TSizeMode::Fit);
    EXPECT_EQ(request.Options.BoxHeight, 300);
    EXPECT_EQ(request.Options.Dpi, 150);
    EXPECT_EQ(request.Options.IfExists, TNameClash::Skip);
    EXPECT_TRUE(request.KeepFolders);
}

TEST_F(OutputChoicesWindowTest, ARefusedPatternSaysWhyBesideItAndStartsNothing) {
    MakeSolidImage(files.file("cat.png"));
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    QStringList shown;
    w.setMessageShower([&](const QString& text, const QString&) { shown << text; });
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("cat.png"))});
    struct Case {
        const char* pattern;
        const char* reason;
    };
    for (const Case& c : {Case{"a/{name}", "A name cannot hold /"},
                          Case{"{nom}", "Unknown token {nom} (use {name}, {n}, {date}, {folder})"},
                          Case{"..", "This pattern gives no file name"}}) {
        SCOPED_TRACE(c.pattern);
        shown.clear();
        p.namePattern->setText(QString::fromUtf8(c.pattern));
        EXPECT_EQ(p.nameProblem->text(), c.reason);
        EXPECT_FALSE(p.nameProblem->isHidden());
        p.start->click();
        EXPECT_EQ(w.batchPhase(), TBatchPhase::Idle);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0], QString("Please correct the name pattern.\n%1: %2").arg(c.pattern, c.reason));
    }
    EXPECT_FALSE(fs::exists(files.file("cat.jpg")));
    p.namePattern->setText(QStringLiteral("{name} small"));
    EXPECT_TRUE(p.nameProblem->isHidden());
}

TEST_F(OutputChoicesWindowTest, ABatchSizesNamesKeepsSubFoldersAndSkipsTakenNames) {
    fs::create_directories(files.path() / "in/trip/day2");
    MakePng(files.file("in/trip/wide.png"), 200, 100);
    MakePng(files.file("in/trip/day2/tall.png"), 100, 300);
    MakePng(files.file("in/trip/small.png"), 40, 20);
    const std::string out = files.file("out");
    Store("format", "PNG");
    Store("resize_w", 1);
    Store("size_mode", "fit");
    Store("width", 100);
    Store("height", 100);
    Store("no_enlarge", 1);
    Store("name_pattern", "{folder}-{name}");
    Store("keep_folders", 1);

    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    ChooseFolder(w, QString::fromStdString(out));
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("in/trip"))});
    ASSERT_EQ(w.fileModel()->rowCount(), 3);
    p.start->click();
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(Column(w, 2), (QStringList{"Success", "Success", "Success"}));

    // Within the box, the aspect kept, the small one as it was; each under its folder's name.
    struct Expected {
        const char* path;
        int width, height;
    };
    for (const Expected& e :
         {Expected{"out/trip/trip-wide.png", 100, 50}, Expected{"out/trip/day2/day2-tall.png", 33, 100},
          Expected{"out/trip/trip-small.png", 40, 20}}) {
        SCOPED_TRACE(e.path);
        const ImageProbe probe = Probe(files.file(e.path));
        EXPECT_EQ(probe.format, "PNG");
        EXPECT_EQ(probe.width, e.width);
        EXPECT_EQ(probe.height, e.height);
    }

    // Again with taken names skipped: nothing new, and each row says which name stood.
    Choose(p.ifExists, 1);
    const auto written = fs::last_write_time(files.file("out/trip/trip-wide.png"));
    p.start->click();
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(Column(w, 2), (QStringList{"Success", "Success", "Success"}));
    std::size_t outputs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) outputs += entry.is_regular_file();
    EXPECT_EQ(outputs, 3u);
    EXPECT_EQ(fs::last_write_time(files.file("out/trip/trip-wide.png")), written);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(w.fileModel()->ReasonLine(row).contains("Skipped: "))
            << w.fileModel()->ReasonLine(row).toStdString();
}

// A file manager's entry runs the automatic mode: the stored choices apply, and it says which.
TEST_F(OutputChoicesWindowTest, TheAutomaticModeAppliesTheStoredChoicesAndNamesThem) {
    fs::create_directories(files.path() / "album");
    MakePng(files.file("album/sea.png"), 100, 300);
    Store("resize_w", 1);
    Store("size_mode", "long-edge");
    Store("long_edge", 150);
    Store("no_enlarge", 1);
    Store("name_pattern", "{folder} {name}");
    Store("keep_date", 1);
    // Kept for the one folder, which the automatic mode never writes to.
    Store("keep_folders", 1);
    TMainWindow& w =
        MakeWindow({"ornifex", "/auto", "png", QString::fromStdString(files.file("album/sea.png"))});
    const WindowParts p(w);
    const QString applied =
        "PNG, long edge 150 px, not enlarged, metadata kept, names {folder} {name}, dates kept";
    EXPECT_EQ(p.status->text(), applied);
    ASSERT_TRUE(WaitFor([&] { return Idle(w); }));
    EXPECT_EQ(Column(w, 2), QStringList{"Success"});
    const ImageProbe probe = Probe(files.file("album/album sea.png"));
    EXPECT_EQ(probe.width, 50);
    EXPECT_EQ(probe.height, 150);
    EXPECT_EQ(fs::last_write_time(files.file("album/album sea.png")),
              fs::last_write_time(files.file("album/sea.png")));
}

}  // namespace
}  // namespace ornifex::test
