// The toolbar: button layout, shared style and the one button shown pressed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "tests/widgets/TestFamily.h"
#include "widgets/StyledButton.h"
#include "widgets/StyledToolbar.h"

namespace ornifex {
namespace {

using testing_family::ScopedFamily;
using testing_family::TestFamily;

TEST(StyledToolbarTest, ButtonsSitSideBySideAfterTheIndent) {
    TStyledToolbar bar;
    bar.resize(289, 30);
    TStyledButton* home = bar.AddButton("BtnHome", "Home");
    TStyledButton* config = bar.AddButton("BtnConfig", "Config");
    TStyledButton* donate = bar.AddButton("BtnDonate", "Donate");
    donate->hide();
    TStyledButton* last = bar.AddButton("BtnLast", "Last");
    bar.show();
    QApplication::processEvents();

    EXPECT_EQ(home->geometry(), QRect(10, 0, 70, 30));
    EXPECT_EQ(config->geometry(), QRect(80, 0, 70, 30));
    EXPECT_EQ(last->geometry(), QRect(150, 0, 70, 30));  // a hidden button takes no room
    EXPECT_EQ(home->text(), "Home");
    EXPECT_EQ(bar.findChild<TStyledButton*>("BtnConfig"), config);
    EXPECT_EQ(bar.Buttons(), (QList<TStyledButton*>{home, config, donate, last}));

    bar.SetIndent(0);
    bar.SetButtonSize(50, 20);
    QApplication::processEvents();
    EXPECT_EQ(config->geometry(), QRect(50, 0, 50, 20));
}

TEST(StyledToolbarTest, ButtonsWidenAlikeToTheLongestCaption) {
    TStyledToolbar bar;
    TStyledButton* shortOne = bar.AddButton("A", "Home");
    TStyledButton* longOne = bar.AddButton("B", "A much longer caption");
    bar.FitButtonsToCaptions(8);
    const int needed = longOne->WidthToFit(longOne->text(), 8, 0, false);
    EXPECT_GT(needed, 70);
    EXPECT_EQ(longOne->size(), QSize(needed, 30));
    EXPECT_EQ(shortOne->size(), longOne->size()) << "alike";
    longOne->setText("B");
    bar.FitButtonsToCaptions(8);
    EXPECT_EQ(shortOne->size(), QSize(70, 30)) << "never narrower than the button size";
}

TEST(StyledToolbarTest, StyleAndRadiusReachEveryButtonIncludingLaterOnes) {
    ScopedFamily family(std::make_shared<TestFamily>());
    TStyledToolbar bar;
    TStyledButton* first = bar.AddButton("A", "A");
    bar.SetStyle("Test", "Plain", "Flat");
    bar.SetRadius(4);
    TStyledButton* second = bar.AddButton("B", "B");
    for (TStyledButton* b : {first, second}) {
        EXPECT_EQ(b->StyleAppearance(), "Flat");
        EXPECT_EQ(b->States().Disabled.Radius, 4);
        EXPECT_EQ(b->States().Normal.ButtonDrawStyle, TButtonDrawStyle::btnClear);
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }
}

TEST(StyledToolbarTest, OneButtonShownPressedAndClicksDoNotPressByThemselves) {
    TStyledToolbar bar;
    TStyledButton* home = bar.AddButton("BtnHome", "Home");
    TStyledButton* config = bar.AddButton("BtnConfig", "Config");
    bar.show();
    bar.SetPressed(home);
    EXPECT_TRUE(home->IsShownPressed());
    EXPECT_FALSE(config->IsShownPressed());
    EXPECT_EQ(bar.PressedButton(), home);

    QSignalSpy clicked(config, &QAbstractButton::clicked);
    QTest::mouseClick(config, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(bar.PressedButton(), home);

    bar.SetPressed(config);
    EXPECT_FALSE(home->IsShownPressed());
    EXPECT_EQ(bar.PressedButton(), config);
    EXPECT_EQ(config->CurrentState(), TStyledButtonState::Pressed);

    delete config;
    EXPECT_EQ(bar.PressedButton(), nullptr);
    EXPECT_EQ(bar.Buttons(), QList<TStyledButton*>{home});
}

}  // namespace
}  // namespace ornifex
