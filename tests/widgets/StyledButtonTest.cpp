// The styled button on the offscreen platform: which set each state draws with, and what of a set
// reaches the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QTest>

#include "tests/widgets/QColorPrinter.h"
#include "tests/widgets/TestFamily.h"
#include "widgets/StyledButton.h"

namespace ornifex {
namespace {

using testing_family::kBorder;
using testing_family::kFill;
using testing_family::kFont;
using testing_family::ScopedFamily;
using testing_family::TestFamily;

const QColor kBackground(255, 255, 255);

QColor Q(TColor c) { return ColorToQColor(c, QPalette()); }

// A white window holding one 120 x 36 button at its origin.
class ButtonFixture : public testing::Test {
protected:
    ButtonFixture() : family(std::make_shared<TestFamily>()) {
        QCursor::setPos(700, 500);  // keep the pointer off the button: it would make it hot
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, kBackground);
        window.setPalette(pal);
        window.resize(140, 50);
        button = new TStyledButton(&window);
        button->setGeometry(0, 0, 120, 36);
        button->setText("Go");
    }
    QImage Picture() { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QColor Interior() { return Picture().pixelColor(12, 18); }

    ScopedFamily family;
    QWidget window;
    TStyledButton* button;
};

// True when some pixel inside the caption's box is within tolerance of colour.
bool CaptionHas(const QImage& image, const QColor& colour, int tolerance = 24) {
    for (int y = 8; y < 28; ++y) {
        for (int x = 40; x < 80; ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
                    std::abs(p.blue() - colour.blue()) <=
                tolerance) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(ButtonFixture, EachStateDrawsWithItsOwnSet) {
    button->SetStyle("Test", "Plain", "Boxed");
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->clearFocus();  // the window gave its only control the focus

    EXPECT_EQ(button->CurrentState(), TStyledButtonState::Normal);
    EXPECT_EQ(Interior(), Q(kFill[0]));

    button->setDown(true);
    EXPECT_EQ(button->CurrentState(), TStyledButtonState::Pressed);
    EXPECT_EQ(Interior(), Q(kFill[1]));
    button->setDown(false);

    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    EXPECT_EQ(button->CurrentState(), TStyledButtonState::Selected);
    EXPECT_EQ(Interior(), Q(kFill[2]));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->CurrentState(), TStyledButtonState::Hot);
    EXPECT_EQ(Interior(), Q(kFill[3]));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->CurrentState(), TStyledButtonState::Selected);

    button->SetShownPressed(true);
    EXPECT_EQ(button->CurrentState(), TStyledButtonState::Pressed);
    button->SetShownPressed(false);

    button->setEnabled(false);
    EXPECT_EQ(button->CurrentState(), TStyledButtonState::Disabled);
    EXPECT_EQ(Interior(), Q(kFill[4]));
}

TEST_F(ButtonFixture, FillAndBorderAreDrawnOnlyWhenSolid) {
    struct Case {
        const char* Appearance;
        bool Fill, Border;
    };
    for (const Case& c : {Case{"Boxed", true, true}, Case{"Flat", false, false},
                          Case{"FillOnly", true, false}, Case{"BorderOnly", false, true}}) {
        SCOPED_TRACE(c.Appearance);
        button->SetStyle("Test", "Plain", c.Appearance);
        const QImage image = Picture();
        EXPECT_EQ(image.pixelColor(12, 18), c.Fill ? Q(kFill[0]) : kBackground);
        // BorderWidth 1 in the normal set: the top row and the left column are the outline.
        EXPECT_EQ(image.pixelColor(60, 0), c.Border ? Q(kBorder) : (c.Fill ? Q(kFill[0]) : kBackground));
        EXPECT_EQ(image.pixelColor(0, 18), c.Border ? Q(kBorder) : (c.Fill ? Q(kFill[0]) : kBackground));
        EXPECT_EQ(image.pixelColor(60, 1), c.Fill ? Q(kFill[0]) : kBackground);
        EXPECT_TRUE(CaptionHas(image, Q(kFont)));
        EXPECT_EQ(image.pixelColor(125, 18), kBackground);  // nothing outside the button
    }
}

TEST_F(ButtonFixture, CornersFollowDrawTypeAndRadius) {
    button->SetStyle("Test", "Plain", "Boxed");
    button->SetRadius(10);
    EXPECT_EQ(Picture().pixelColor(0, 0), kBackground);
    EXPECT_EQ(Picture().pixelColor(1, 1), kBackground);

    button->SetDrawType(TStyledButtonDrawType::btRect);
    EXPECT_EQ(Picture().pixelColor(0, 0), Q(kBorder));

    button->SetDrawType(TStyledButtonDrawType::btRoundRect);
    button->SetRoundedCorners(rcTopRight | rcBottomLeft | rcBottomRight);
    const QImage image = Picture();
    EXPECT_EQ(image.pixelColor(0, 0), Q(kBorder));     // square
    EXPECT_EQ(image.pixelColor(119, 0), kBackground);  // rounded
}

TEST_F(ButtonFixture, SettersKeepRadiusAndDrawTypeInEveryState) {
    button->SetRadius(4);
    button->SetDrawType(TStyledButtonDrawType::btEllipse);
    button->SetStyle("test", "fancy", "boxed");  // the family sets a round rectangle
    EXPECT_EQ(button->StyleFamily(), "Test");
    EXPECT_EQ(button->StyleClass(), "Fancy");
    EXPECT_EQ(button->StyleAppearance(), "Boxed");
    const TStyledButtonStates& s = button->States();
    for (const TStyledButtonAttributes* a : {&s.Normal, &s.Pressed, &s.Selected, &s.Hot, &s.Disabled}) {
        EXPECT_EQ(a->Radius, 4);
        EXPECT_EQ(a->DrawType, TStyledButtonDrawType::btEllipse);
    }
}

TEST_F(ButtonFixture, WithoutAFamilyTheButtonUsesSystemColours) {
    button->SetStyle("Nobody", "Plain", "Boxed");
    EXPECT_EQ(button->States(), DefaultButtonStates());
    EXPECT_EQ(Interior(), button->palette().color(QPalette::Button));
    button->setEnabled(false);
    EXPECT_TRUE(CaptionHas(Picture(), button->palette().color(QPalette::Disabled, QPalette::WindowText)));
}

}  // namespace
}  // namespace ornifex
