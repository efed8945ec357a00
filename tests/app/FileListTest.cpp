// The list's columns as a user sorts them, the batch converting in the order shown, and the
// preview's word on the output against what the batch then writes.
#include <sys/stat.h>

#include <utime.h>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "app/FileListView.h"
#include "app/HomePage.h"
#include "app/NumberBox.h"
#include "app/RowPreview.h"
#include "app/StartButton.h"
#include "tests/app/WindowFixture.h"
#include "tests/app/WindowParts.h"
#include "tests/app/WindowTestSupport.h"

#include <QCheckBox>

namespace ornifex::test {
namespace {

namespace fs = std::filesystem;

class FileListTest : public WindowTest {
protected:
    // Clicks the header of a model column, where the view shows it.
    static void ClickHeader(const WindowParts& p, int column) {
        QHeaderView* header = p.list->header();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    static bool FactsRead(TMainWindow& w) {
        for (int row = 0; row < w.fileModel()->rowCount(); ++row)
            if (!w.fileModel()->List().Row(row).FactsRead) return false;
        return true;
    }
};

TEST_F(FileListTest, HeadersSortEachColumnAndTheBatchConvertsAsShown) {
    fs::create_directories(files.file("b"));
    // Names, folders, types, pixel sizes and file sizes each in another order.
    MakeImage(files.file("b/img10.png"), {"-size", "40x40", "plasma:", "-depth", "8"});
    MakeImage(files.file("img2.jpg"), {"-size", "30x10", "xc:red"});
    MakeImage(files.file("b/Img1.gif"), {"-size", "5x5", "xc:blue"});
    TMainWindow& w = MakeWindow();
    w.resize(1400, 600);
    w.show();
    const WindowParts p(w);
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("img2.jpg")),
                                   QString::fromStdString(files.file("b/img10.png")),
                                   QString::fromStdString(files.file("b/Img1.gif"))});
    ASSERT_EQ(w.fileModel()->rowCount(), 3);
    for (int column : {kFolderColumn, kPixelsColumn, kBytesColumn})
        EXPECT_FALSE(p.list->isColumnHidden(column)) << column << ": a wide window shows every column";

    struct SortCase {
        int column;
        QStringList ascending;
    };
    const SortCase cases[] = {
        // Numbers in names as numbers, capitals as small letters.
        {kNameColumn, {"Img1.gif", "img2.jpg", "img10.png"}},
        {kFolderColumn, {"img2.jpg", "Img1.gif", "img10.png"}},
        {kTypeColumn, {"Img1.gif", "img2.jpg", "img10.png"}},
        {kPixelsColumn, {"Img1.gif", "img2.jpg", "img10.png"}},
        {kBytesColumn, {"Img1.gif", "img2.jpg", "img10.png"}},
    };
    for (const SortCase& c : cases) {
        ClickHeader(p, c.column);
        EXPECT_EQ(Column(w, kNameColumn), c.ascending) << c.column;
        ClickHeader(p, c.column);
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(Column(w, kNameColumn), descending) << c.column << " reversed";
    }
    // The folder column sorts the top folder before its sub-folder.
    ClickHeader(p, kFolderColumn);
    EXPECT_EQ(Cell(w, 0, kFolderColumn),
              QString::fromStdString(fs::path(files.file("img2.jpg")).parent_path()));
    EXPECT_FALSE(Cell(w, 0, kPixelsColumn).isEmpty());

    // By size, largest first; one at a time, so that the rows start in turn.
    ClickHeader(p, kPixelsColumn);
    ClickHeader(p, kPixelsColumn);
    const QStringList shown = Column(w, kNameColumn);
    p.jobs->setValue(1);
    QStringList started;
    QObject::connect(w.fileModel(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& from) {
        if (w.fileModel()->List().Row(from.row()).Status == TRowStatus::Converting &&
            (started.isEmpty() || started.back() != Cell(w, from.row(), kNameColumn)))
            started << Cell(w, from.row(), kNameColumn);
    });
    QTest::mouseClick(p.start, Qt::LeftButton);
    // A batch holds its rows by their places: the header does not reorder them under it.
    ClickHeader(p, kNameColumn);
    EXPECT_EQ(Column(w, kNameColumn), shown);
    ASSERT_TRUE(WaitFor([&] { return w.batchPhase() == TBatchPhase::Idle; }));
    EXPECT_EQ(started, shown);
    EXPECT_EQ(Column(w, kStatusColumn), (QStringList{"Success", "Success", "Success"}));

    // Sorted by status, then rows added later: they come at the end, and the header no longer
    // claims an order.
    ClickHeader(p, kStatusColumn);
    EXPECT_EQ(p.list->header()->sortIndicatorSection(), kStatusColumn);
    MakeSolidImage(files.file("new.png"));
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("new.png"))});
    EXPECT_EQ(Cell(w, 3, kNameColumn), "new.png");
    EXPECT_NE(p.list->header()->sortIndicatorSection(), kStatusColumn);
}

TEST_F(FileListTest, ColumnsMakeRoomForTheNamesAndAreRemembered) {
    MakeSolidImage(files.file("x.png"));
    {
        TMainWindow& w = MakeWindow();
        w.show();
        auto* list = w.findChild<TFileListView*>();
        // The least window: the names keep their room, and the thumbnails are the first extra to show.
        EXPECT_GE(list->columnWidth(kNameColumn), TFileListView::kLeastNameWidth);
        EXPECT_FALSE(list->isColumnHidden(kThumbnailColumn));
        EXPECT_TRUE(list->isColumnHidden(kFolderColumn));
        EXPECT_FALSE(w.findChild<TRowPreview*>()->isVisible()) << "no preview at the least size";
        w.resize(1400, 700);
        EXPECT_FALSE(list->isColumnHidden(kFolderColumn));
        EXPECT_TRUE(w.findChild<TRowPreview*>()->isVisible());
        list->ChooseColumn(kThumbnailColumn, false);
        list->setColumnWidth(kBytesColumn, 123);
        EXPECT_TRUE(list->isColumnHidden(kThumbnailColumn));
        w.close();
        DestroyWindow();
    }
    TMainWindow& again = MakeWindow();
    auto* list = again.findChild<TFileListView*>();
    EXPECT_FALSE(list->ColumnChosen(kThumbnailColumn));
    EXPECT_TRUE(list->ColumnChosen(kFolderColumn));
    EXPECT_EQ(list->columnWidth(kBytesColumn), 123);
}

TEST_F(FileListTest, PreviewTellsTheNameAndSizeTheBatchWrites) {
    MakeImage(files.file("wide.png"), {"-size", "301x157", "xc:red"});
    // Stored turned a quarter: the output is turned upright, and so is the preview's word on it.
    MakeImage(files.file("turned.jpg"), {"-size", "120x50", "xc:red"});
    RunProgram({"/usr/bin/exiv2", "-M", "set Exif.Image.Orientation Short 6", files.file("turned.jpg")});
    TMainWindow& w = MakeWindow();
    w.resize(1200, 700);
    w.show();
    const WindowParts p(w);
    p.useWidth->click();
    p.width->SetValue(100);
    ASSERT_TRUE(w.state().Choices().UseWidth);
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("wide.png")),
                                   QString::fromStdString(files.file("turned.jpg"))});
    auto* preview = w.findChild<TRowPreview*>();
    ASSERT_TRUE(preview->isVisible());
    ASSERT_TRUE(WaitFor([&] { return FactsRead(w); }));
    struct Predicted {
        QString name, pixels;
    };
    std::vector<Predicted> predicted;
    for (int row = 0; row < 2; ++row) {
        p.list->setCurrentIndex(w.fileModel()->index(row, 0));
        ASSERT_TRUE(WaitFor([&] { return preview->HasPicture(); }));
        predicted.push_back({preview->OutputName(), preview->OutputPixels()});
    }
    EXPECT_EQ(predicted[0].name, "wide.jpg");
    EXPECT_EQ(predicted[0].pixels, QString::fromUtf8("100 × 52 px"));
    EXPECT_EQ(predicted[1].pixels, QString::fromUtf8("100 × 240 px"));
    EXPECT_EQ(preview->Pixels(), QString::fromUtf8("50 × 120 px"));
    QTest::mouseClick(p.start, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return w.batchPhase() == TBatchPhase::Idle; }));
    for (const Predicted& each : predicted) {
        const ImageProbe written = Probe(files.file(each.name.toStdString()));
        EXPECT_EQ(QStringLiteral("%1 × %2 px").arg(written.width).arg(written.height), each.pixels)
            << each.name.toStdString();
    }
    // The name taken now: the next batch writes beside it, and the preview says so.
    p.list->setCurrentIndex(w.fileModel()->index(0, 0));
    EXPECT_EQ(preview->OutputName(), "wide (1).jpg");
}

}  // namespace
}  // namespace ornifex::test
