// Numbers that pass between the engine and its tools keep their decimal point under a locale whose
// decimal sign is a comma, as the window's toolkit sets the user's.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/DocumentConversion.h"
#include "engine/GhostscriptParams.h"
#include "engine/PostScriptInput.h"
#include "engine/SizeMode.h"
#include "tests/engine/support/Images.h"

namespace ornifex {
namespace {

class DecimalComma : public test::ConversionSandbox {
protected:
    // German numbers for this process alone, from a locale compiled into a folder of the test's own.
    void UseDecimalComma() {
        if (!compiled_) {
            const test::ProgramRun made = test::Execute(
                {"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8", locales_.file("de_DE.UTF-8")});
            ASSERT_EQ(made.status, 0) << made.output;
        }
        compiled_ = true;
        ::setenv("LOCPATH", locales_.str().c_str(), 1);
        ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
        char shown[8];
        std::snprintf(shown, sizeof shown, "%.1f", 0.5);
        ASSERT_STREQ(shown, "0,5");
    }
    void TearDown() override {
        std::setlocale(LC_NUMERIC, "C");
        ::unsetenv("LOCPATH");
        ConversionSandbox::TearDown();
    }

    test::TempDir locales_;
    bool compiled_ = false;
};

// Pixels that differ between two pictures of one size, by ImageMagick's count.
std::string DifferentPixels(const std::string& a, const std::string& b) {
    return test::Execute({"/usr/bin/compare", "-metric", "AE", a, b, "null:"}).output;
}

TEST_F(DecimalComma, ToolsGetAndGiveNumbersWithAPoint) {
    UseDecimalComma();
    EXPECT_EQ(PercentText(39.0625), "39.0625");
    EXPECT_EQ(PlainNumber(0.500157), "0.500157");

    const TPdfPages pages = ParsePdfInfo("File has 1 page.\nPage 1 MediaBox: [0 0 595.28 841.89] Rotate 0\n");
    ASSERT_TRUE(pages.known);
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_DOUBLE_EQ(pages.pages[0].width, 595.28);
    EXPECT_DOUBLE_EQ(pages.pages[0].height, 841.89);

    std::ofstream(dir_.file("box.eps")) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100.5 +50.25\n";
    const TPageBox box = EpsBoundingBox(dir_.file("box.eps"));
    EXPECT_TRUE(box.known);
    EXPECT_DOUBLE_EQ(box.width, 100.5);
    EXPECT_DOUBLE_EQ(box.height, 50.25);
}

// An A4 page at 96 dots per inch is shrunk by an exact scale, at 150 by a percentage with decimals:
// each comes out as it does under the C locale.
TEST_F(DecimalComma, PagesComeOutAsUnderTheCLocale) {
    const std::string document = dir_.file("a4.pdf");
    test::MakePdfFromPostScript(
        document,
        "<< /PageSize [595.28 841.89] >> setpagedevice\n"
        "/Times-Roman findfont 11 scalefont setfont\n"
        "0 1 40 { 13 mul 760 exch sub 54 exch moveto (Lorem ipsum dolor sit amet) show } for\n"
        "showpage\n");
    for (const int dpi : {96, 150}) {
        ConvertSettings settings = test::Settings("PNG");
        settings.Dpi = dpi;
        const std::string name = "a4-001.png", kept = "c-" + std::to_string(dpi) + ".png";
        ASSERT_TRUE(ConvertPDF(settings, document));
        std::filesystem::rename(dir_.file(name), dir_.file(kept));
        std::setlocale(LC_NUMERIC, "C");
        UseDecimalComma();
        ASSERT_TRUE(ConvertPDF(settings, document)) << dpi;
        const test::ImageProbe c = test::Probe(dir_.file(kept)), comma = test::Probe(dir_.file(name));
        EXPECT_EQ(comma.width, c.width) << dpi;
        EXPECT_EQ(comma.height, c.height) << dpi;
        EXPECT_EQ(DifferentPixels(dir_.file(name), dir_.file(kept)), "0") << dpi;
        std::filesystem::remove(dir_.file(name));
        std::setlocale(LC_NUMERIC, "C");
    }
}

}  // namespace
}  // namespace ornifex
