// The family's colours, derivations and per-state tables, without any toolkit.
#include <gtest/gtest.h>

#include <string>

#include "appearance/MorvaneColors.h"
#include "appearance/MorvaneStyleTables.h"

namespace ornifex {
namespace {

constexpr TColor Hex(std::uint32_t rrggbb) {
    return RgbColor(static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
                    static_cast<std::uint8_t>(rrggbb));
}

TEST(MorvaneColorsTest, NineColoursMatchTheirDerivations) {
    const MorvaneColors& c = GetMorvaneColors();
    EXPECT_EQ(c.Accent, 0x00DD843Du);
    EXPECT_EQ(c.Accent, Hex(0x3D84DD));
    EXPECT_EQ(c.AccentLight, Hex(0x5090E0));
    EXPECT_EQ(c.White, Hex(0xFFFFFF));
    EXPECT_EQ(c.Black, Hex(0x000000));
    EXPECT_EQ(c.Silver, Hex(0xC0C0C0));
    EXPECT_EQ(c.HeaderDisabledBorder, Hex(0xBCBCBC));
    EXPECT_EQ(c.HeaderDisabledText, Hex(0x808080));
    EXPECT_EQ(c.OutlineDisabledBorder, Hex(0xD7D7D7));
    EXPECT_EQ(c.OutlineDisabledText, Hex(0xB3B3B3));
}

struct LightenCase {
    TColor In;
    int Percent;
    TColor Out;
};

TEST(MorvaneColorsTest, LightenRoundsHalvesUp) {
    const LightenCase cases[] = {
        {Hex(0x000000), 50, Hex(0x808080)},                                      // 127.5 -> 128
        {Hex(0x3D84DD), 10, Hex(0x5090E0)}, {Hex(0x0A0A0A), 10, Hex(0x232323)},  // 10 + 24.5 -> 35, not 34
        {Hex(0x000000), 30, Hex(0x4D4D4D)},                                      // 76.5 -> 77
        {Hex(0x3D84DD), 0, Hex(0x3D84DD)},  {Hex(0x3D84DD), 100, Hex(0xFFFFFF)},
        {Hex(0x123456), 70, Hex(0xB8C2CC)},
    };
    for (const LightenCase& c : cases) {
        EXPECT_EQ(Lighten(c.In, c.Percent), c.Out) << std::hex << c.In << " by " << std::dec << c.Percent;
    }
}

TEST(MorvaneColorsTest, GreyRoundsHalvesToEvenAndKeepsSpecialValues) {
    EXPECT_EQ(Grey(Hex(0x0000FA)), Hex(0x1C1C1C));                  // 28.5 -> 28
    EXPECT_EQ(Grey(RgbColor(6, 238, 0)), RgbColor(142, 142, 142));  // 141.5 -> 142
    EXPECT_EQ(Grey(Hex(0xFFFFFF)), Hex(0xFFFFFF));
    EXPECT_EQ(Grey(Lighten(Hex(0x3D84DD), 70)), Hex(0xD7D7D7));  // 214.799
    EXPECT_EQ(Grey(Lighten(Hex(0x3D84DD), 50)), Hex(0xBCBCBC));  // 188.252
    EXPECT_EQ(Grey(kColorNone), kColorNone);
    EXPECT_EQ(Grey(kColorDefault), kColorDefault);
}

TEST(MorvaneNamesTest, NamesAndModalResultDefault) {
    EXPECT_EQ(kMorvaneFamilyName, "Morvane");
    EXPECT_EQ(MorvaneClassNames(), (std::vector<std::string>{"Primary"}));
    EXPECT_EQ(MorvaneAppearanceNames(), (std::vector<std::string>{"Normal", "Header", "Outline"}));
    for (int modalResult : {0, 1, 2, 7, -1}) {
        const MorvaneStyleName s = MorvaneStyleForModalResult(modalResult);
        EXPECT_EQ(s.ClassName, "Primary");
        EXPECT_EQ(s.Appearance, "Normal");
    }
}

// One state's expected row: fill solid?, border solid?, fill, border, font.
struct Row {
    bool Fill, Border;
    std::uint32_t ButtonColor, BorderColor, FontColor;
};
struct TableCase {
    const char* Appearance;
    Row Normal, Pressed, Selected, Hot, Disabled;
};

constexpr Row kNormalNormal{true, true, 0x3D84DD, 0x3D84DD, 0xFFFFFF};
constexpr Row kNormalHot{true, true, 0x5090E0, 0x3D84DD, 0xFFFFFF};
constexpr Row kNormalDisabled{true, true, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0};
constexpr Row kHeaderNormal{false, true, 0xFFFFFF, 0x000000, 0x000000};
constexpr Row kHeaderDown{true, false, 0x3D84DD, 0x3D84DD, 0xFFFFFF};
constexpr Row kHeaderSelected{true, false, 0x5090E0, 0x3D84DD, 0xFFFFFF};
constexpr Row kHeaderDisabled{false, true, 0xFFFFFF, 0xBCBCBC, 0x808080};
constexpr Row kOutlineNormal{false, true, 0x3D84DD, 0x3D84DD, 0x000000};
constexpr Row kOutlinePressed{true, true, 0x3D84DD, 0x3D84DD, 0xFFFFFF};
constexpr Row kOutlineLight{true, true, 0x5090E0, 0x3D84DD, 0xFFFFFF};
constexpr Row kOutlineDisabled{false, true, 0x3D84DD, 0xD7D7D7, 0xB3B3B3};

constexpr TableCase kNormalTable{"Normal",      kNormalNormal, kNormalNormal,
                                 kNormalNormal, kNormalHot,    kNormalDisabled};
constexpr TableCase kHeaderTable{"Header",        kHeaderNormal, kHeaderDown,
                                 kHeaderSelected, kHeaderDown,   kHeaderDisabled};
constexpr TableCase kOutlineTable{"Outline",     kOutlineNormal, kOutlinePressed,
                                  kOutlineLight, kOutlineLight,  kOutlineDisabled};

void PrintTo(const TableCase& c, std::ostream* os) { *os << '"' << c.Appearance << '"'; }

TableCase Named(TableCase table, const char* name) {
    table.Appearance = name;
    return table;
}

class MorvaneTableTest : public testing::TestWithParam<TableCase> {};

void ExpectRow(const MorvaneLook& look, const Row& row, const char* state) {
    SCOPED_TRACE(state);
    EXPECT_EQ(look.SolidFill, row.Fill);
    EXPECT_EQ(look.SolidBorder, row.Border);
    EXPECT_EQ(look.ButtonColor, Hex(row.ButtonColor));
    EXPECT_EQ(look.BorderColor, Hex(row.BorderColor));
    EXPECT_EQ(look.FontColor, Hex(row.FontColor));
    EXPECT_EQ(look.BorderWidth, 0);
    EXPECT_EQ(look.FontStyle, 0u);
}

TEST_P(MorvaneTableTest, StatesFollowTheTable) {
    const TableCase& t = GetParam();
    const MorvaneLooks looks = MorvaneStateLooks(t.Appearance);
    ExpectRow(looks.Normal, t.Normal, "normal");
    ExpectRow(looks.Pressed, t.Pressed, "pressed");
    ExpectRow(looks.Selected, t.Selected, "selected");
    ExpectRow(looks.Hot, t.Hot, "hot");
    ExpectRow(looks.Disabled, t.Disabled, "disabled");
}

INSTANTIATE_TEST_SUITE_P(Appearances, MorvaneTableTest,
                         testing::Values(kNormalTable, kHeaderTable, kOutlineTable,
                                         Named(kOutlineTable, "outline"), Named(kHeaderTable, "hEADER"),
                                         Named(kNormalTable, "Primary"), Named(kNormalTable, ""),
                                         Named(kNormalTable, "Outlined"), Named(kNormalTable, "normal")),
                         [](const testing::TestParamInfo<TableCase>& test) {
                             std::string name = std::to_string(test.index) + "_" + test.param.Appearance;
                             return name;
                         });

// An attribute set with properties the family never sets, as a library keeps them.
struct PlainAttributes {
    MorvaneLook Look{};
    int Radius = 0;
    unsigned RoundedCorners = 0;
    int LibraryOwn = 0;
};

TEST(MorvaneFillTest, OtherStatesStartAsCopiesOfNormal) {
    PlainAttributes normal{.Radius = 9, .RoundedCorners = 0b0101, .LibraryOwn = 42};
    PlainAttributes pressed, selected, hot, disabled;
    int calls = 0;
    FillMorvaneStates("Outline", normal, pressed, selected, hot, disabled,
                      [&](PlainAttributes& a, const MorvaneLook& look) {
                          a.Look = look;
                          ++calls;
                      });
    EXPECT_EQ(calls, 5);
    for (const PlainAttributes* a : {&normal, &pressed, &selected, &hot, &disabled}) {
        EXPECT_EQ(a->Radius, 9);
        EXPECT_EQ(a->RoundedCorners, 0b0101u);
        EXPECT_EQ(a->LibraryOwn, 42);
    }
    const MorvaneLooks looks = MorvaneStateLooks("Outline");
    EXPECT_EQ(normal.Look, looks.Normal);
    EXPECT_EQ(hot.Look, looks.Hot);
    EXPECT_EQ(disabled.Look, looks.Disabled);
}

}  // namespace
}  // namespace ornifex
