// Each way of sizing an output, through the real ImageMagick, cjpeg and Ghostscript.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/DocumentConversion.h"
#include "engine/MagickParams.h"
#include "engine/RasterConversion.h"
#include "engine/SizeMode.h"
#include "tests/engine/support/Images.h"

namespace ornifex {
namespace {

using test::Probe;
using test::Settings;

struct TSize {
    int width, height;
};

struct TSizeCase {
    const char* name;
    void (*set)(ConvertSettings&);
    bool noEnlarge;
    TSize wide, tall, small;  // from 80x40, 40x80 and 20x10
};

void PrintTo(const TSizeCase& c, std::ostream* os) { *os << c.name; }

const TSizeCase kCases[] = {
    {"Width",
     [](ConvertSettings& s) { s.UseWidth = true, s.Width = 60; },
     false,
     {60, 30},
     {60, 120},
     {60, 30}},
    {"WidthNoEnlarge",
     [](ConvertSettings& s) { s.UseWidth = true, s.Width = 60; },
     true,
     {60, 30},
     {40, 80},
     {20, 10}},
    {"Height",
     [](ConvertSettings& s) { s.SizeMode = TSizeMode::Height, s.BoxHeight = 60; },
     false,
     {120, 60},
     {30, 60},
     {120, 60}},
    {"HeightNoEnlarge",
     [](ConvertSettings& s) { s.SizeMode = TSizeMode::Height, s.BoxHeight = 60; },
     true,
     {80, 40},
     {30, 60},
     {20, 10}},
    {"Fit",
     [](ConvertSettings& s) { s.SizeMode = TSizeMode::Fit, s.BoxWidth = 60, s.BoxHeight = 50; },
     false,
     {60, 30},
     {25, 50},
     {60, 30}},
    {"FitNoEnlarge",
     [](ConvertSettings& s) { s.SizeMode = TSizeMode::Fit, s.BoxWidth = 60, s.BoxHeight = 50; },
     true,
     {60, 30},
     {25, 50},
     {20, 10}},
    {"LongEdge",
     [](ConvertSettings& s) { s.SizeMode = TSizeMode::LongEdge, s.LongEdge = 60; },
     false,
     {60, 30},
     {30, 60},
     {60, 30}},
    {"LongEdgeNoEnlarge",
     [](ConvertSettings& s) { s.SizeMode = TSizeMode::LongEdge, s.LongEdge = 60; },
     true,
     {60, 30},
     {30, 60},
     {20, 10}},
    {"Scale",
     [](ConvertSettings& s) { s.SizeMode = TSizeMode::Scale, s.Scale = 150; },
     false,
     {120, 60},
     {60, 120},
     {30, 15}},
    {"ScaleNoEnlarge",
     [](ConvertSettings& s) { s.SizeMode = TSizeMode::Scale, s.Scale = 150; },
     true,
     {80, 40},
     {40, 80},
     {20, 10}},
    {"ScaleDown",
     [](ConvertSettings& s) { s.SizeMode = TSizeMode::Scale, s.Scale = 50; },
     true,
     {40, 20},
     {20, 40},
     {10, 5}},
};

class SizeModes : public test::ConversionSandbox, public ::testing::WithParamInterface<TSizeCase> {};

TEST_P(SizeModes, GiveExactSizesOnBothRoutes) {
    const TSizeCase& c = GetParam();
    test::MakePng(dir_.file("wide.png"), 80, 40);
    test::MakePng(dir_.file("tall.png"), 40, 80);
    test::MakePng(dir_.file("small.png"), 20, 10);
    for (const char* out : {"PNG", "JPG"}) {
        ConvertSettings s = Settings(out);
        c.set(s);
        s.NoEnlarge = c.noEnlarge;
        for (const auto& [file, size] : {std::pair{"wide", c.wide}, {"tall", c.tall}, {"small", c.small}}) {
            const std::string source = dir_.file(std::string(file) + ".png");
            const std::string output = GetOutputName(s, source, out);
            ASSERT_TRUE(ConvertImage(s, source, "PNG", 0, "")) << out << " " << file;
            const test::ImageProbe probe = Probe(output);
            EXPECT_EQ(probe.width, size.width) << out << " " << file;
            EXPECT_EQ(probe.height, size.height) << out << " " << file;
            // What memory is reckoned for is the width the tool makes.
            EXPECT_EQ(ResizedWidth(s, static_cast<unsigned long long>(Probe(source).width),
                                   static_cast<unsigned long long>(Probe(source).height)),
                      static_cast<unsigned long long>(size.width))
                << file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SizeModes, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

class DocumentDensity : public test::ConversionSandbox {};

// A page 144 by 108 points: 192 by 144 pixels at 96 dots per inch.
TEST_F(DocumentDensity, PagesRenderAtTheDensityAndTakeTheSizeAfter) {
    test::MakePdf(dir_.file("page.pdf"), 1, 144, 108);
    struct {
        int dpi;
        void (*set)(ConvertSettings&);
        TSize expected;
    } const cases[] = {
        {96, [](ConvertSettings&) {}, {192, 144}},
        {48, [](ConvertSettings&) {}, {96, 72}},
        {300, [](ConvertSettings&) {}, {600, 450}},
        {48, [](ConvertSettings& s) { s.SizeMode = TSizeMode::LongEdge, s.LongEdge = 200; }, {200, 150}},
        {48, [](ConvertSettings& s) { s.SizeMode = TSizeMode::Scale, s.Scale = 50; }, {48, 36}},
        // Kept from enlarging, the page keeps the size its density gives.
        {48,
         [](ConvertSettings& s) {
             s.SizeMode = TSizeMode::LongEdge, s.LongEdge = 200;
             s.NoEnlarge = true;
         },
         {96, 72}},
    };
    for (const auto& c : cases) {
        ConvertSettings s = Settings("PNG");
        s.Dpi = c.dpi;
        c.set(s);
        const std::string output = GetOutputName(s, dir_.file("page-001.png"), "png");
        ASSERT_TRUE(ConvertPDF(s, dir_.file("page.pdf"))) << c.dpi;
        EXPECT_EQ(Probe(output).width, c.expected.width) << c.dpi;
        EXPECT_EQ(Probe(output).height, c.expected.height) << c.dpi;
    }
    // An Illustrator document is drawn at the density itself.
    ConvertSettings s = Settings("PNG");
    s.Dpi = 48;
    ASSERT_TRUE(ConvertAI(s, dir_.file("page.pdf")));
    EXPECT_EQ(Probe(dir_.file("page.png")).width, 96);
}

TEST(SizeGeometry, EachModeWithAndWithoutEnlarging) {
    ConvertSettings s;
    EXPECT_EQ(ResizeGeometry(s), "");
    s.SizeMode = TSizeMode::Fit, s.BoxWidth = 800, s.BoxHeight = 600;
    EXPECT_EQ(ResizeGeometry(s), "800x600");
    s.NoEnlarge = true;
    EXPECT_EQ(ResizeGeometry(s), "800x600>");
    s.UseWidth = true;  // the width comes first, as the window stores it
    EXPECT_EQ(ResizeGeometry(s), "540x>");
    EXPECT_EQ(PercentText(25), "25");
    EXPECT_EQ(PercentText(150 * 25 / 96.0), "39.0625");
    // A page at another density, then the size.
    s.Dpi = 150;
    EXPECT_EQ(DirectMagickParams(s, "BMP", 25, "/w/p.bmp", "/w/o.png"),
              "\"/w/p.bmp[0]\" -auto-orient  -resize 39.0625%  -resize 540x> \"/w/o.png\"");
}

}  // namespace
}  // namespace ornifex
