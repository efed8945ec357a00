// The window without a mouse, as a keyboard user and a screen reader meet it: the Tab order of each
// page through Qt's own accessibility interfaces, the page keys, the menus and the usual keys.
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>
#include <set>

#include "app/FileListModel.h"
#include "app/MainWindow.h"
#include "app/NumberBox.h"
#include "app/SettingsPage.h"
#include "app/StartButton.h"
#include "tests/app/WindowFixture.h"
#include "tests/app/WindowParts.h"
#include "tests/app/WindowTestSupport.h"
#include "widgets/StyledButton.h"

namespace ornifex::test {
namespace {

class KeyboardTest : public WindowTest {
protected:
    TMainWindow& ActiveWindow() {
        TMainWindow& w = MakeWindow();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
};

// What holds the keyboard focus: a box rather than its editor.
QWidget* Focused() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && qobject_cast<QAbstractSpinBox*>(focused->parentWidget())) return focused->parentWidget();
    return focused;
}

QString Name(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Each Tab stop from the focused control on, once round.
std::vector<QWidget*> TabCycle() {
    std::vector<QWidget*> stops{Focused()};
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (Focused() == stops.front()) return stops;
        stops.push_back(Focused());
    }
    ADD_FAILURE() << "the Tab key never came back";
    return stops;
}

// Radio buttons of one group: a single Tab stop.
bool SameGroup(QWidget* a, QWidget* b) {
    auto* first = qobject_cast<QAbstractButton*>(a);
    auto* second = qobject_cast<QAbstractButton*>(b);
    if (!first || !second || !first->isCheckable() || !second->isCheckable()) return false;
    if (first->group()) return first->group() == second->group();
    return first->autoExclusive() && second->autoExclusive() && a->parentWidget() == b->parentWidget();
}

// Every control a Tab can reach now: shown, enabled, taking the Tab focus.
std::set<QWidget*> Reachable(TMainWindow& w) {
    std::set<QWidget*> reachable;
    for (QWidget* widget : w.findChildren<QWidget*>())
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
            reachable.insert(widget);
    return reachable;
}

QRect InWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Where a control stands on its page as read, however far its page has scrolled: the Tab key
// scrolls the page to each control it reaches.
QRect OnPage(const QWidget* widget) {
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        const auto* scroll = qobject_cast<const QScrollArea*>(
            up->parentWidget() ? up->parentWidget()->parentWidget() : nullptr);
        if (scroll && scroll->widget() == up)
            return QRect(widget->mapTo(up, QPoint(0, 0)) + InWindow(scroll->viewport()).topLeft(),
                         widget->size());
    }
    return InWindow(widget);
}

TEST_F(KeyboardTest, EachPagesTabOrderReachesEveryControlInReadingOrderWithDistinctNames) {
    TMainWindow& w = ActiveWindow();
    const WindowParts p(w);
    EXPECT_EQ(Focused(), p.list) << "the window opens with the keyboard in the list";
    QTest::mouseClick(p.useWidth, Qt::LeftButton);  // its box takes the focus only while it is on
    for (QWidget* page : {p.homePage, static_cast<QWidget*>(p.settingsPage)}) {
        SCOPED_TRACE(page->objectName().toStdString());
        p.pages->setCurrentWidget(page);
        p.home->setFocus(Qt::TabFocusReason);
        const std::set<QWidget*> reachable = Reachable(w);
        const std::vector<QWidget*> stops = TabCycle();
        const std::set<QWidget*> reached(stops.begin(), stops.end());
        for (QWidget* control : reachable) {
            EXPECT_TRUE(reached.count(control) ||
                        std::any_of(reached.begin(), reached.end(),
                                    [&](QWidget* stop) { return SameGroup(stop, control); }))
                << control->objectName().toStdString() << " is never reached";
        }
        for (QWidget* stop : reached) EXPECT_TRUE(reachable.count(stop)) << stop->objectName().toStdString();
        std::set<QString> names;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            QWidget* stop = stops[i];
            SCOPED_TRACE(stop->objectName().toStdString());
            const QAccessibleInterface* control = QAccessible::queryAccessibleInterface(stop);
            EXPECT_TRUE(control->state().focusable);
            EXPECT_FALSE(Name(stop).isEmpty());
            EXPECT_TRUE(names.insert(Name(stop)).second) << "a second " << Name(stop).toStdString();
            if (i == 0) continue;
            // Down the page, and along a row from left to right.
            const QRect before = OnPage(stops[i - 1]);
            const QRect at = OnPage(stop);
            EXPECT_TRUE(at.top() > before.center().y() ||
                        (at.center().y() > before.top() && at.left() > before.left()))
                << "after " << stops[i - 1]->objectName().toStdString();
        }
    }
    // A radio group is one Tab stop, the arrow keys choose within it; the page buttons are two.
    const std::set<QWidget*> reachable = Reachable(w);
    EXPECT_EQ(std::count_if(p.formatButtons.begin(), p.formatButtons.end(),
                            [&](QAbstractButton* radio) { return reachable.count(radio) > 0; }),
              1);
    EXPECT_TRUE(reachable.count(p.home) && reachable.count(p.settings));

    // The number boxes are named by their rows, the buttons without a word by what they do.
    EXPECT_EQ(Name(p.width), "Size");
    EXPECT_EQ(Name(p.quality), "Quality");
    EXPECT_EQ(Name(p.jobs), "Parallel");
    EXPECT_EQ(Name(p.folderButton), "Select Folder");
    EXPECT_EQ(Name(p.list), "File list");
    EXPECT_EQ(Name(p.version), "Version");
}

TEST_F(KeyboardTest, ThePageKeysSwitchPagesAndTheCurrentPageIsChecked) {
    TMainWindow& w = ActiveWindow();
    const WindowParts p(w);
    const auto checked = [](QWidget* button) {
        const QAccessible::State state = QAccessible::queryAccessibleInterface(button)->state();
        return state.checkable && state.checked;
    };
    EXPECT_TRUE(checked(p.home));
    EXPECT_FALSE(checked(p.settings));
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* page;
    };
    for (const Key& key : {Key{Qt::Key_Tab, Qt::ControlModifier, p.settingsPage},
                           Key{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, p.homePage},
                           Key{Qt::Key_PageDown, Qt::ControlModifier, p.settingsPage},
                           Key{Qt::Key_PageUp, Qt::ControlModifier, p.homePage}}) {
        SCOPED_TRACE(QKeySequence(key.key | key.modifiers).toString().toStdString());
        QWidget* before = Focused();
        QTest::keyClick(before, key.key, key.modifiers);
        EXPECT_EQ(p.pages->currentWidget(), key.page);
        EXPECT_EQ(checked(p.home), key.page == p.homePage);
        EXPECT_EQ(checked(p.settings), key.page == p.settingsPage);
        EXPECT_TRUE(p.home->isChecked() == (key.page == p.homePage)) << "drawn pressed as it is checked";
        // The focus goes into the page shown, never nowhere.
        ASSERT_NE(Focused(), nullptr);
        EXPECT_TRUE(key.page->isAncestorOf(Focused()));
    }
    // The header buttons are keys too: Space on the focused one shows its page.
    p.settings->setFocus(Qt::TabFocusReason);
    QTest::keyClick(p.settings, Qt::Key_Space);
    EXPECT_EQ(p.pages->currentWidget(), p.settingsPage);
}

TEST_F(KeyboardTest, MenusOpenFromTheKeyboardAndCtrlOAddsFiles) {
    MakeSolidImage(files.file("a.png"));
    MakeSolidImage(files.file("b.png"));
    TMainWindow& w = ActiveWindow();
    // At the top of the test screen, so that the format menu has room below the button.
    w.move(w.x(), 0);
    const WindowParts p(w);
    w.setFileChooser([&](bool folder, const QString&) {
        EXPECT_FALSE(folder);
        return QStringList{QString::fromStdString(files.file("a.png")),
                           QString::fromStdString(files.file("b.png"))};
    });
    QTest::keyClick(p.list, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(w.fileModel()->rowCount(), 2);
    EXPECT_EQ(p.addFiles->shortcut(), QKeySequence(QKeySequence::Open)) << "the menu shows the key";

    // At the corner given: the menu's top left, or with right its top right.
    const auto expectMenu = [](QMenu* menu, const QPoint& near, bool right = false) {
        ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == menu; }, 2000));
        const QPoint corner = right ? menu->geometry().topRight() : menu->geometry().topLeft();
        EXPECT_LE((corner - near).manhattanLength(), 2);
        menu->close();
    };
    p.list->setFocus();
    p.list->setCurrentIndex(w.fileModel()->index(1, 0));
    const QPoint row =
        p.list->viewport()->mapToGlobal(p.list->visualRect(w.fileModel()->index(1, 0)).bottomLeft());
    QTest::keyClick(p.list, Qt::Key_F10, Qt::ShiftModifier);
    expectMenu(p.listMenu, row);
    // The Menu key, as the platform delivers it.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), p.list->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(p.list, &menuKey);
    expectMenu(p.listMenu, row);

    // The format menu drops below the start button under its mark, as a click on the mark drops it.
    p.start->setFocus();
    const QPoint below = p.start->mapToGlobal(QPoint(p.start->width() - 1, p.start->height()));
    QTest::keyClick(p.start, Qt::Key_F10, Qt::ShiftModifier);
    expectMenu(p.formatMenu, below, true);
    QContextMenuEvent startMenuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                   p.start->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(p.start, &startMenuKey);
    expectMenu(p.formatMenu, below, true);
}

TEST_F(KeyboardTest, TheFocusIsSeenOnTheListAndOnAPressedHeaderButton) {
    TMainWindow& w = ActiveWindow();
    const WindowParts p(w);
    const auto frame = [&](QWidget* widget) {
        return widget->grab().toImage().pixelColor(0, widget->height() / 2);
    };
    const auto ink = [](QWidget* widget) {
        const QImage image = widget->grab().toImage();
        std::set<QRgb> colours;
        for (int x = 3; x < image.width() - 3; ++x) colours.insert(image.pixel(x, 3));
        return colours;
    };
    p.list->setFocus();
    ASSERT_TRUE(p.list->hasFocus());
    EXPECT_EQ(frame(p.list), p.list->palette().color(QPalette::Highlight)) << "even while it is empty";
    const auto unfocusedHome = ink(p.home);
    p.home->setFocus(Qt::TabFocusReason);
    EXPECT_NE(frame(p.list), p.list->palette().color(QPalette::Highlight));
    EXPECT_NE(ink(p.home), unfocusedHome) << "the pressed button shows its focus";
    // A click leaves the focus where it was, as a toolbar's button does.
    p.list->setFocus();
    QTest::mouseClick(p.settings, Qt::LeftButton);
    EXPECT_EQ(p.pages->currentWidget(), p.settingsPage);
    EXPECT_FALSE(p.settings->hasFocus());
}

}  // namespace
}  // namespace ornifex::test
