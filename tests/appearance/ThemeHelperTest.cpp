// The theme helper on the offscreen platform: the accent line, its colours and visibility, the
// owner check, and that the window still gets every event once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QResizeEvent>
#include <QTest>
#include <QWidget>
#include <map>
#include <stdexcept>
#include <string>

#include "appearance/Theme.h"
#include "tests/widgets/QColorPrinter.h"

namespace ornifex {
namespace {

const QColor kBlue(0x3D, 0x84, 0xDD);
const QColor kWhite(255, 255, 255);

QColor GreyText(const QWidget& w) { return w.palette().color(QPalette::Disabled, QPalette::WindowText); }

// A white window that counts the events it receives and notes the line's colour as it sees them.
class Form : public QWidget {
public:
    explicit Form(Qt::WindowFlags flags = {}) : QWidget(nullptr, flags) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, kWhite);
        setPalette(pal);
        resize(300, 200);
    }
    QImage Picture() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The colour of the band at (x, row), or of the background when the line is hidden.
    QColor At(int x, int row) { return Picture().pixelColor(x, row); }

    std::map<QEvent::Type, int> Seen;
    std::map<const QEvent*, int> Received;  // by event object, to spot one delivered twice
    QColor LineColourAtDeactivate;
    TThemeHelper* Helper = nullptr;

protected:
    bool event(QEvent* e) override {
        ++Seen[e->type()];
        ++Received[e];
        if (e->type() == QEvent::WindowDeactivate && Helper) {
            // Grabbing only the line leaves the window's own event count alone.
            LineColourAtDeactivate = Helper->AccentLine()->grab().toImage().pixelColor(10, 0);
        }
        return QWidget::event(e);
    }
};

void Send(QWidget* w, QEvent::Type type) {
    QEvent e(type);
    QApplication::sendEvent(w, &e);
}

TEST(ThemeHelperTest, DrawsABlueTwoPixelLineAcrossTheTop) {
    Form form;
    TThemeHelper* helper = ApplyTheme(&form);
    EXPECT_EQ(helper->parent(), &form);
    EXPECT_TRUE(helper->IsActive());
    EXPECT_EQ(helper->ActiveColor(), 0x00DD843Du);
    for (int x : {0, 150, 299}) {
        EXPECT_EQ(form.At(x, 0), kBlue) << x;
        EXPECT_EQ(form.At(x, 1), kBlue) << x;
        EXPECT_EQ(form.At(x, 2), kWhite) << x;
    }
    form.resize(420, 200);
    EXPECT_EQ(form.At(419, 1), kBlue);
    EXPECT_EQ(helper->AccentLine()->geometry(), QRect(0, 0, 420, 2));
}

TEST(ThemeHelperTest, LineFollowsActivation) {
    Form form;
    ApplyTheme(&form);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.At(100, 0), kBlue);

    // Another window taking the focus deactivates this one, as switching applications does.
    Form other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(form.isActiveWindow());
    EXPECT_EQ(form.At(100, 0), GreyText(form));
    EXPECT_EQ(form.At(100, 1), GreyText(form));

    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.At(100, 1), kBlue);
}

TEST(ThemeHelperTest, GreyIsTheDisabledTextColourOfTheCurrentPalette) {
    Form form;
    ApplyTheme(&form);
    QPalette pal = form.palette();
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x11, 0x22, 0x33));
    form.setPalette(pal);
    Send(&form, QEvent::WindowDeactivate);
    EXPECT_EQ(form.At(5, 0), QColor(0x11, 0x22, 0x33));
}

TEST(ThemeHelperTest, FramelessWindowShowsNoLineUntilResizedOrActivatedWithAFrame) {
    Form form(Qt::FramelessWindowHint);
    TThemeHelper* helper = ApplyTheme(&form);
    EXPECT_FALSE(helper->AccentLine()->isVisibleTo(&form));
    EXPECT_EQ(form.At(100, 0), kWhite);

    form.setWindowFlags(Qt::Window);
    form.resize(310, 200);
    EXPECT_EQ(form.At(100, 0), kBlue);

    form.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Send(&form, QEvent::WindowActivate);
    EXPECT_EQ(form.At(100, 0), kWhite);
    form.setWindowFlags(Qt::Window);
    Send(&form, QEvent::WindowActivate);
    EXPECT_EQ(form.At(100, 0), kBlue);
}

template <class F>
std::string RefusalOf(F create) {
    try {
        create();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no exception";
}

TEST(ThemeHelperTest, RefusesAnOwnerThatIsNotAWindow) {
    const std::string refusal = "TThemeHelper Owner must be a TForm";
    QObject plain;
    QWidget window;
    auto* child = new QWidget(&window);
    EXPECT_EQ(RefusalOf([] { TThemeHelper helper(nullptr); }), refusal);
    EXPECT_EQ(RefusalOf([] { ApplyTheme(nullptr); }), refusal);
    EXPECT_EQ(RefusalOf([&] { TThemeHelper helper(&plain); }), refusal);
    EXPECT_EQ(RefusalOf([&] { TThemeHelper helper(child); }), refusal);
    EXPECT_EQ(RefusalOf([&] { ApplyTheme(child); }), refusal);
    EXPECT_TRUE(plain.children().isEmpty());
    EXPECT_TRUE(child->children().isEmpty());
    EXPECT_EQ(window.children(), QObjectList{child});
}

TEST(ThemeHelperTest, EveryEventReachesTheWindowOnceAfterTheHelper) {
    Form form;
    form.Helper = ApplyTheme(&form);

    QResizeEvent resize(QSize(320, 200), form.size());
    QEvent deactivate(QEvent::WindowDeactivate);
    QEvent activate(QEvent::WindowActivate);
    QEvent user(QEvent::User);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 1), QPointF(10, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    for (QEvent* e : std::initializer_list<QEvent*>{&resize, &deactivate, &activate, &user, &press}) {
        QApplication::sendEvent(&form, e);
        EXPECT_EQ(form.Received[e], 1) << e->type();
    }
    // The helper had already turned the line grey when the window saw the deactivation.
    EXPECT_EQ(form.LineColourAtDeactivate, GreyText(form));
}

TEST(ThemeHelperTest, DestroyedHelperNoLongerWatchesTheWindow) {
    Form form;
    TThemeHelper* helper = ApplyTheme(&form);
    delete helper;
    form.Seen.clear();
    Send(&form, QEvent::WindowDeactivate);
    EXPECT_EQ(form.Seen[QEvent::WindowDeactivate], 1);
    EXPECT_EQ(form.At(100, 0), kBlue);  // the window keeps the line; nobody recolours it

    // A window destroyed with its helper and line cleans up without touching freed objects.
    auto* other = new Form;
    ApplyTheme(other);
    delete other;
}

TEST(ThemeHelperTest, LineStaysAboveControlsAddedLater) {
    Form form;
    ApplyTheme(&form);
    auto* header = new QWidget(&form);
    header->setAutoFillBackground(true);
    header->setGeometry(0, 0, 300, 50);
    header->show();
    QApplication::processEvents();
    EXPECT_EQ(form.At(100, 0), kBlue);
    EXPECT_EQ(form.At(100, 2), header->palette().color(QPalette::Window));
}

}  // namespace
}  // namespace ornifex
