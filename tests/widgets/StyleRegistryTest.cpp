// The family registry: lookup by name, name resolution, and how the five sets are filled.
#include <gtest/gtest.h>

#include "tests/widgets/QColorPrinter.h"
#include "tests/widgets/TestFamily.h"
#include "widgets/StyleRegistry.h"

namespace ornifex {
namespace {

using testing_family::ScopedFamily;
using testing_family::TestFamily;

TEST(StyleRegistryTest, LookupIgnoresAsciiCaseAndTakesTheFirstMatch) {
    ScopedFamily first(std::make_shared<TestFamily>("Test"));
    ScopedFamily second(std::make_shared<TestFamily>("TEST"));
    EXPECT_EQ(FindStyleFamily("test"), first.Ptr());
    EXPECT_EQ(FindStyleFamily("TEST"), first.Ptr());
    EXPECT_EQ(FindStyleFamily("Tests"), nullptr);
    EXPECT_EQ(FindStyleFamily(""), nullptr);
}

TEST(StyleRegistryTest, NonAsciiLettersAreNotFolded) {
    ScopedFamily family(std::make_shared<TestFamily>(QString::fromUtf8("Été")));
    EXPECT_EQ(FindStyleFamily(QString::fromUtf8("Été")), family.Ptr());
    EXPECT_EQ(FindStyleFamily(QString::fromUtf8("éTÉ")), nullptr);
    EXPECT_EQ(FindStyleFamily(QString::fromUtf8("éTé")), nullptr);
    EXPECT_EQ(FindStyleFamily(QString::fromUtf8("ÉTé")), family.Ptr());
}

TEST(StyleRegistryTest, UnregisterDropsOnlyThatObject) {
    auto a = std::make_shared<TestFamily>("Same");
    auto b = std::make_shared<TestFamily>("same");
    RegisterStyleFamily(a);
    RegisterStyleFamily(b);
    RegisterStyleFamily(nullptr);
    UnregisterStyleFamily(a);
    EXPECT_EQ(FindStyleFamily("SAME"), b);
    UnregisterStyleFamily(b);
    EXPECT_EQ(FindStyleFamily("SAME"), nullptr);
    UnregisterStyleFamily(b);     // already gone
    EXPECT_EQ(a.use_count(), 1);  // the registry let go of its reference
}

struct ResolveCase {
    const char* ClassName;
    const char* Appearance;
    TModalResult ModalResult;
    const char* WantClass;
    const char* WantAppearance;
};

TEST(StyleRegistryTest, NamesTakeTheFamilySpellingOrTheModalResultDefault) {
    ScopedFamily family(std::make_shared<TestFamily>("Test"));
    const ResolveCase cases[] = {
        {"fancy", "flat", mrNone, "Fancy", "Flat"},
        {"PLAIN", "BORDERONLY", mrNone, "Plain", "BorderOnly"},
        {"Missing", "Flat", mrNone, "Plain", "Flat"},
        {"Fancy", "Missing", mrNone, "Fancy", "Boxed"},
        {"", "", mrOk, "Fancy", "Flat"},
        {"nope", "nope", mrCancel, "Plain", "Boxed"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.ClassName) + "/" + c.Appearance);
        TStyledButtonStates states;
        TResolvedStyle resolved;
        ASSERT_TRUE(
            ApplyStyleFamily("tEST", c.ClassName, c.Appearance, c.ModalResult, {}, states, &resolved));
        EXPECT_EQ(resolved.Family, "Test");
        EXPECT_EQ(resolved.ClassName, c.WantClass);
        EXPECT_EQ(resolved.Appearance, c.WantAppearance);
        EXPECT_EQ(family->LastFamily, "Test");
        EXPECT_EQ(family->LastClass, c.WantClass);
        EXPECT_EQ(family->LastAppearance, c.WantAppearance);
    }
}

TEST(StyleRegistryTest, FreshSetsCarryTheSeedAndComeBackInStateOrder) {
    ScopedFamily family(std::make_shared<TestFamily>("Test"));
    TStyledButtonAttributes seed;
    seed.Radius = 11;
    seed.RoundedCorners = rcTopLeft | rcBottomRight;
    TStyledButtonStates states;
    ASSERT_TRUE(ApplyStyleFamily("Test", "Plain", "Boxed", mrNone, seed, states));
    for (const TStyledButtonAttributes& got :
         {family->Received.Normal, family->Received.Pressed, family->Received.Selected, family->Received.Hot,
          family->Received.Disabled}) {
        EXPECT_EQ(got, seed);
    }
    EXPECT_EQ(states.Normal.BorderWidth, 1);
    EXPECT_EQ(states.Pressed.BorderWidth, 2);
    EXPECT_EQ(states.Selected.BorderWidth, 3);
    EXPECT_EQ(states.Hot.BorderWidth, 4);
    EXPECT_EQ(states.Disabled.BorderWidth, 5);
    EXPECT_EQ(states.Hot.Radius, 11);
}

TEST(StyleRegistryTest, UnknownFamilyLeavesEverythingAlone) {
    TStyledButtonStates states;
    states.Normal.Radius = 3;
    const TStyledButtonStates before = states;
    TResolvedStyle resolved{"a", "b", "c"};
    EXPECT_FALSE(ApplyStyleFamily("Nobody", "Plain", "Boxed", mrNone, {}, states, &resolved));
    EXPECT_EQ(states, before);
    EXPECT_EQ(resolved.Family, "a");
}

TEST(StyledColorTest, SystemColoursMapToPaletteRoles) {
    QPalette pal;
    pal.setColor(QPalette::Button, QColor(1, 2, 3));
    pal.setColor(QPalette::ButtonText, QColor(4, 5, 6));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(7, 8, 9));
    pal.setColor(QPalette::Highlight, QColor(10, 11, 12));
    EXPECT_EQ(ColorToQColor(0x00DD843D, pal), QColor(0x3D, 0x84, 0xDD));
    EXPECT_EQ(ColorToQColor(clBtnFace, pal), QColor(1, 2, 3));
    EXPECT_EQ(ColorToQColor(clBtnText, pal), QColor(4, 5, 6));
    EXPECT_EQ(ColorToQColor(clGrayText, pal), QColor(7, 8, 9));
    EXPECT_EQ(ColorToQColor(clHighlight, pal), QColor(10, 11, 12));
    EXPECT_EQ(ColorToQColor(clNone, pal).alpha(), 0);
    EXPECT_EQ(ColorToQColor(clDefault, pal, QPalette::Button), QColor(1, 2, 3));
}

}  // namespace
}  // namespace ornifex
