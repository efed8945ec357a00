#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>

#include "app/DragFile.h"
#include "tests/app/WindowTestSupport.h"

namespace ornifex {
namespace {

// Counts the events that reach the widget itself.
class Target : public QWidget {
public:
    int drops = 0;
    int presses = 0;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent*) override { ++drops; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(DragFile, OneCallbackPerDropWithLocalPathsInOrder) {
    Target target;
    std::vector<QStringList> calls;
    {
        TDragFile drag(&target, [&](const QStringList& paths) { calls.push_back(paths); });
        EXPECT_TRUE(target.acceptDrops());
        EXPECT_TRUE(
            test::DropPaths(&target, {"/home/user/c.png", "/home/user/a folder", "/home/user/b.jpg"}));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], (QStringList{"/home/user/c.png", "/home/user/a folder", "/home/user/b.jpg"}));
        EXPECT_EQ(target.drops, 0) << "the drop is the drop target's alone";

        // A long path arrives whole.
        const QString longPath = "/home/user/" + QString(600, QLatin1Char('x')) + ".png";
        test::DropPaths(&target, {longPath});
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1], QStringList{longPath});

        // Addresses that are no local files are left out; a drag of nothing else is refused.
        QMimeData remote;
        remote.setUrls({QUrl("https://example.org/x.png")});
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        EXPECT_FALSE(enter.isAccepted());
        QMimeData mixed;
        mixed.setUrls({QUrl("https://example.org/x.png"), QUrl::fromLocalFile("/home/user/local.png")});
        QDragEnterEvent mixedEnter(QPoint(1, 1), Qt::CopyAction, &mixed, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &mixedEnter);
        EXPECT_TRUE(mixedEnter.isAccepted());
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &mixed, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[2], QStringList{"/home/user/local.png"});

        // The files are only read: a drop offered as a move is taken as a copy, so that the
        // source keeps its originals; a source that offers a move alone is refused.
        QMimeData local;
        local.setUrls({QUrl::fromLocalFile("/home/user/kept.png")});
        QDragEnterEvent moveEnter(QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, &local, Qt::LeftButton,
                                  Qt::ShiftModifier);
        ASSERT_EQ(moveEnter.proposedAction(), Qt::MoveAction);
        QApplication::sendEvent(&target, &moveEnter);
        EXPECT_TRUE(moveEnter.isAccepted());
        EXPECT_EQ(moveEnter.dropAction(), Qt::CopyAction);
        QDropEvent moveDrop(QPointF(1, 1), Qt::CopyAction | Qt::MoveAction, &local, Qt::LeftButton,
                            Qt::ShiftModifier);
        QApplication::sendEvent(&target, &moveDrop);
        EXPECT_TRUE(moveDrop.isAccepted());
        EXPECT_EQ(moveDrop.dropAction(), Qt::CopyAction);
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[3], QStringList{"/home/user/kept.png"});
        QDragEnterEvent moveOnly(QPoint(1, 1), Qt::MoveAction, &local, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &moveOnly);
        EXPECT_FALSE(moveOnly.isAccepted());
        QDropEvent moveOnlyDrop(QPointF(1, 1), Qt::MoveAction, &local, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &moveOnlyDrop);
        EXPECT_FALSE(moveOnlyDrop.isAccepted());
        EXPECT_EQ(calls.size(), 4u);

        // Everything else still reaches the widget.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &press);
        EXPECT_EQ(target.presses, 1);
    }
    // Gone: the widget handles drops itself again and no longer accepts them.
    EXPECT_FALSE(target.acceptDrops());
    target.setAcceptDrops(true);
    test::DropPaths(&target, {"/home/user/c.png"});
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(target.drops, 1);
}

}  // namespace
}  // namespace ornifex
