// Parameter strings of ImageMagick, cjpeg and Ghostscript, output names and temporary names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <ostream>

#include "engine/GhostscriptParams.h"
#include "engine/MagickParams.h"
#include "engine/ProcessRunner.h"
#include "engine/RasterConversion.h"
#include "engine/Text.h"
#include "engine/ToolCommandLine.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

// A documented Windows command line with the program, work, font and data folders replaced by
// this machine's: the tools under the test's own vendor folder, W:\Work\ by /W/Work/ and so on.
std::string Localised(std::string line) {
    const std::pair<std::string, std::string> tools[] = {
        {"C:\\Tools\\vendor\\magick.exe", ToolPath(kMagickTool)},
        {"C:\\Tools\\vendor\\cjpeg.exe", ToolPath(kCjpegTool)},
        {"C:\\Tools\\vendor\\gswin32c.exe", ToolPath(kGhostscriptTool)},
    };
    for (const auto& [windows, local] : tools) {
        const auto at = line.find(windows);
        if (at != std::string::npos) line.replace(at, windows.size(), local);
    }
    for (const char* drive : {"D:\\", "W:\\", "F:\\"}) {
        for (auto at = line.find(drive); at != std::string::npos; at = line.find(drive))
            line.replace(at, 3, std::string("/") + drive[0] + "/");
    }
    for (char& c : line)
        if (c == '\\') c = '/';
    return line;
}

ConvertSettings Settings(const std::string& format, bool useWidth = false, int width = 540,
                         int quality = 75) {
    ConvertSettings s;
    s.SaveFormat = FindOutputFormat(format);
    s.UseWidth = useWidth;
    s.Width = width;
    s.Quality = quality;
    return s;
}

struct ExampleLine {
    std::string name;
    std::string tool;
    std::string params;
    std::string documented;
};

void PrintTo(const ExampleLine& e, std::ostream* os) { *os << e.name; }

class DocumentedLines : public ::testing::TestWithParam<ExampleLine> {};

TEST_P(DocumentedLines, MatchByteForByte) {
    const ExampleLine& e = GetParam();
    EXPECT_EQ(BuildCommandLine(ToolPath(e.tool), e.params), Localised(e.documented));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, DocumentedLines,
    ::testing::Values(
        ExampleLine{
            "JpgToPng", kMagickTool,
            DirectMagickParams(Settings("PNG"), "JPG", 0, "/D/Pics/cat.jpg", "/D/Pics/cat.png"),
            R"("C:\Tools\vendor\magick.exe" "D:\Pics\cat.jpg[0]" -auto-orient -quality 75 "D:\Pics\cat.png")"},
        ExampleLine{
            "GifToWebp", kMagickTool,
            DirectMagickParams(Settings("WEBP"), "GIF", 0, "/D/Pics/anim.gif", "/D/Pics/anim.webp"),
            R"("C:\Tools\vendor\magick.exe" "D:\Pics\anim.gif" -auto-orient -coalesce -quality 75 "D:\Pics\anim.webp")"},
        ExampleLine{
            "SvgToTiffAtWidth", kMagickTool,
            DirectMagickParams(Settings("TIFF", true, 800), "SVG", 0, "/D/Pics/logo.svg",
                               "/D/Pics/logo.tiff"),
            R"("C:\Tools\vendor\magick.exe" -background none -density 800 "D:\Pics\logo.svg[0]" -auto-orient  -resize 800x "D:\Pics\logo.tiff")"},
        ExampleLine{
            "PngToBitmap", kMagickTool,
            BitmapMagickParams(Settings("JPG"), "PNG", 0, "/D/Pics/cat.png",
                               "/W/Work/20240105_134502077.bmp"),
            R"("C:\Tools\vendor\magick.exe" "D:\Pics\cat.png[0]" -auto-orient -background white -alpha remove -colorspace sRGB -compress none BMP3:"W:\Work\20240105_134502077.bmp")"},
        ExampleLine{
            "BitmapToJpeg", kCjpegTool,
            CjpegParams(Settings("JPG"), "/W/Work/20240105_134502391.JPG", "/W/Work/20240105_134502077.bmp"),
            R"("C:\Tools\vendor\cjpeg.exe" -quality 75 -outfile "W:\Work\20240105_134502391.JPG" "W:\Work\20240105_134502077.bmp")"},
        ExampleLine{
            "IllustratorRendering", kGhostscriptTool,
            AiGhostscriptParams("/W/Work/logo.png", "/D/Docs/logo.ai"),
            R"("C:\Tools\vendor\gswin32c.exe" -dNOPAUSE -dBATCH -dNOPROMPT -dQUIET -sDEVICE=pngalpha -r96 -sOutputFile="W:\Work\logo.png" "D:\Docs\logo.ai")"},
        ExampleLine{"IllustratorPng", kMagickTool,
                    DirectMagickParams(Settings("PNG"), "PNG", 0, "/W/Work/logo.png", "/D/Docs/logo.png"),
                    R"("C:\Tools\vendor\magick.exe" "W:\Work\logo.png[0]" -auto-orient "D:\Docs\logo.png")"},
        ExampleLine{
            "PdfRendering", kGhostscriptTool,
            PdfGhostscriptParams("/F/Fonts", "/W/Work/report", "/D/Docs/report.pdf"),
            R"("C:\Tools\vendor\gswin32c.exe" -dNOPAUSE -dBATCH -dNOPROMPT -dQUIET -sFONTPATH="F:\Fonts" -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sDEVICE=bmp16m -r384 -sOutputFile="W:\Work\report-%03d.bmp" "D:\Docs\report.pdf")"},
        ExampleLine{
            "PdfPage", kMagickTool,
            DirectMagickParams(Settings("PNG"), "BMP", 25, "/W/Work/report-001.bmp",
                               "/D/Docs/report-001.png"),
            R"("C:\Tools\vendor\magick.exe" "W:\Work\report-001.bmp[0]" -auto-orient  -resize 25% "D:\Docs\report-001.png")"}),
    [](const auto& test) { return test.param.name; });

struct OptionCase {
    std::string name;
    ConvertSettings settings;
    std::string format;
    int percent;
    std::string params;  // for input /i/in.x and output /o/out.x
    TMagickContext context = {};
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class MagickOptionRules : public ::testing::TestWithParam<OptionCase> {};

TEST_P(MagickOptionRules, GiveTheseParameters) {
    const OptionCase& c = GetParam();
    const std::string params =
        c.settings.SaveFormat->Route == TConversionRoute::BitmapThenCjpeg
            ? BitmapMagickParams(c.settings, c.format, c.percent, "/i/in.x", "/o/out.x", false, c.context)
            : DirectMagickParams(c.settings, c.format, c.percent, "/i/in.x", "/o/out.x", c.context);
    EXPECT_EQ(params, c.params);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MagickOptionRules,
    ::testing::Values(
        OptionCase{"WebpLosslessAt100", Settings("WEBP", false, 540, 100), "PNG", 0,
                   R"("/i/in.x" -auto-orient -coalesce -define webp:lossless=true "/o/out.x")"},
        OptionCase{"WebpQualityAt99", Settings("WEBP", false, 540, 99), "PNG", 0,
                   R"("/i/in.x" -auto-orient -coalesce -quality 99 "/o/out.x")"},
        OptionCase{"QualityFromGifInput", Settings("PNG"), "GIF", 0,
                   R"("/i/in.x[0]" -auto-orient -quality 75 "/o/out.x")"},
        OptionCase{"QualityFromRawInput", Settings("TIFF"), "RAW", 0,
                   R"("/i/in.x[0]" -auto-orient -quality 75 "/o/out.x")"},
        OptionCase{"QualityToGifFromJpg", Settings("GIF"), "JPG", 0,
                   R"("/i/in.x" -auto-orient -quality 75 "/o/out.x")"},
        OptionCase{"NoQualityFromPng", Settings("PNG"), "PNG", 0, R"("/i/in.x[0]" -auto-orient "/o/out.x")"},
        OptionCase{"NoQualityFromBmp", Settings("GIF"), "BMP", 0, R"("/i/in.x" -auto-orient "/o/out.x")"},
        OptionCase{"NoQualityFromTiff", Settings("TIFF"), "TIFF", 0,
                   R"("/i/in.x[0]" -auto-orient "/o/out.x")"},
        OptionCase{"NoQualityFromSvg", Settings("PNG"), "SVG", 0,
                   R"(-background none "/i/in.x[0]" -auto-orient "/o/out.x")"},
        OptionCase{"PercentWithoutWidth", Settings("PNG"), "PNG", 25,
                   R"("/i/in.x[0]" -auto-orient  -resize 25% "/o/out.x")"},
        OptionCase{"WidthOverridesPercent", Settings("PNG", true, 1200), "PNG", 25,
                   R"("/i/in.x[0]" -auto-orient  -resize 1200x "/o/out.x")"},
        OptionCase{"SvgDensityOnlyWithWidth", Settings("GIF", true, 300), "SVG", 0,
                   R"(-background none -density 300 "/i/in.x" -auto-orient  -resize 300x "/o/out.x")"},
        OptionCase{
            "JpgRouteHasNoQualityAndTakesFirstFrame", Settings("JPG", false, 540, 90), "GIF", 0,
            R"("/i/in.x[0]" -auto-orient -background white -alpha remove -colorspace sRGB -compress none BMP3:"/o/out.x")"},
        OptionCase{
            "LowerCaseJpgTakesTheSameRoute", Settings("jpg", true, 64), "JPG", 0,
            R"("/i/in.x[0]" -auto-orient  -resize 64x -background white -alpha remove -colorspace sRGB -compress none BMP3:"/o/out.x")"},
        // An SVG whose own width is known renders at the density that lands it near the width.
        OptionCase{"SvgDensityFromItsOwnWidth", Settings("TIFF", true, 800), "SVG", 0,
                   R"(-background none -density 19 "/i/in.x[0]" -auto-orient  -resize 800x "/o/out.x")",
                   TMagickContext{4096, 0, {}, false, {}, {}}},
        OptionCase{"SmallSvgDensityFromItsOwnWidth", Settings("GIF", true, 800), "SVG", 0,
                   R"(-background none -density 768 "/i/in.x" -auto-orient  -resize 800x "/o/out.x")",
                   TMagickContext{100, 0, {}, false, {}, {}}},
        OptionCase{"SvgWidthUnusedWithoutAWidth", Settings("PNG"), "SVG", 0,
                   R"(-background none "/i/in.x[0]" -auto-orient "/o/out.x")",
                   TMagickContext{4096, 0, {}, false, {}, {}}},
        // A job's share of memory limits each run, ahead of everything it reads.
        OptionCase{
            "LimitsFromTheJobsShare", Settings("WEBP"), "GIF", 0,
            R"(-limit memory 680MiB -limit map 680MiB -limit disk 2720MiB -limit list-length 10880 "/i/in.x" -auto-orient -coalesce -quality 75 "/o/out.x")",
            TMagickContext{0, 680ull << 20, {}, false, {}, {}}},
        OptionCase{
            "LimitsOnTheJpegRoute", Settings("JPG"), "PNG", 0,
            R"(-limit memory 300MiB -limit map 300MiB -limit disk 1200MiB -limit list-length 4800 "/i/in.x[0]" -auto-orient -background white -alpha remove -colorspace sRGB -compress none BMP3:"/o/out.x")",
            TMagickContext{0, 300ull << 20, {}, false, {}, {}}},
        // A decoded picture takes its profile as read, before anything is done to it.
        OptionCase{"ProfileAssignedToTheInput", Settings("PNG"), "PPM", 0,
                   R"("/i/in.x[0]" -profile "/i/in.icc" -auto-orient "/o/out.x")",
                   TMagickContext{0, 0, {}, false, {}, "/i/in.icc"}}),
    [](const auto& test) { return test.param.name; });

TEST(SvgDensity, LandsAtOrJustPastTheWidth) {
    const std::pair<double, std::string> cases[] = {
        {4096, "19"},   {400, "192"},   {96, "800"},        {30000, "2.56"},
        {1e6, "0.077"}, {1e9, "0.001"}, {1e-9, "10000000"},
    };
    for (const auto& [svgWidth, density] : cases) EXPECT_EQ(SvgDensity(svgWidth, 800), density) << svgWidth;
    EXPECT_EQ(MagickLimitOptions(0), "");
    EXPECT_EQ(MagickLimitOptions(1000),
              "-limit memory 1MiB -limit map 1MiB -limit disk 4MiB -limit list-length 1 ");
}

TEST(CjpegParams, CarryTheQualityAndNamesAsTheyStand) {
    EXPECT_EQ(CjpegParams(Settings("JPG", false, 540, 40), "/w/50%.JPG", "/w/a%d.bmp"),
              R"(-quality 40 -outfile "/w/50%.JPG" "/w/a%d.bmp")");
    EXPECT_EQ(CjpegParams(Settings("JPG"), "/w/o.jpg", "/w/b.bmp", "/w/c 1.icc"),
              R"(-quality 75 -icc "/w/c 1.icc" -outfile "/w/o.jpg" "/w/b.bmp")");
}

// Names that would otherwise steer a tool: each tool sees exactly the file meant, and percent signs
// are doubled only where the tool would expand them.
TEST(HazardousNames, ReachImageMagickAsMeant) {
    // With a frame selector the input name is a template; without one it is literal.
    EXPECT_EQ(DirectMagickParams(Settings("PNG"), "PNG", 0, "/d/a%d.png", "/d/50%.png"),
              R"("/d/a%%d.png[0]" -auto-orient "/d/50%%.png")");
    EXPECT_EQ(DirectMagickParams(Settings("GIF"), "PNG", 0, "/d/a%d.png", "/d/a%d.gif"),
              R"("/d/a%d.png" -auto-orient "/d/a%%d.gif")");
    EXPECT_EQ(
        BitmapMagickParams(Settings("JPG"), "PNG", 0, "/d/a%d.png", "/w/50%.bmp"),
        R"("/d/a%%d.png[0]" -auto-orient -background white -alpha remove -colorspace sRGB -compress none BMP3:"/w/50%%.bmp")");

    const std::string names[] = {"/d/q\"uote.png", "/d/back\\slash.png", "/d/trail\\",    "/d/trail\\\\",
                                 "/d/br[1].png",   "/d/co:lon.png",      "/d/sp ace.png", "/d/\\\"both\\"};
    for (const std::string& name : names) {
        for (const char* out : {"PNG", "GIF"}) {
            const std::string selector = std::string(out) == "GIF" ? "" : "[0]";
            const auto argv =
                SplitArguments(DirectMagickParams(Settings(out), "PNG", 0, name, name + ".out"));
            ASSERT_EQ(argv.size(), 3u) << name;
            EXPECT_EQ(argv[0], name + selector);
            EXPECT_EQ(argv[1], "-auto-orient");
            EXPECT_EQ(argv[2], name + ".out");
        }
        const auto bitmap =
            SplitArguments(BitmapMagickParams(Settings("JPG"), "SVG", 0, name, name + ".bmp"));
        ASSERT_EQ(bitmap.size(), 13u) << name;
        EXPECT_EQ(bitmap[2], name + "[0]");
        EXPECT_EQ(bitmap[12], "BMP3:" + name + ".bmp");
        const auto jpeg = SplitArguments(CjpegParams(Settings("JPG"), name + ".JPG", name));
        ASSERT_EQ(jpeg.size(), 5u) << name;
        EXPECT_EQ(jpeg[3], name + ".JPG");
        EXPECT_EQ(jpeg[4], name);
    }
}

TEST(HazardousNames, ReachGhostscriptAsMeant) {
    // The output name is a printf template except for its page number; inputs and fonts are not.
    EXPECT_EQ(
        PdfGhostscriptParams("/f/100%", "/w/50% off", "/d/50% off.pdf"),
        R"(-dNOPAUSE -dBATCH -dNOPROMPT -dQUIET -sFONTPATH="/f/100%" -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sDEVICE=bmp16m -r384 -sOutputFile="/w/50%% off-%03d.bmp" "/d/50% off.pdf")");
    EXPECT_EQ(
        AiGhostscriptParams("/w/a%d.png", "/d/a%d.ai"),
        R"(-dNOPAUSE -dBATCH -dNOPROMPT -dQUIET -sDEVICE=pngalpha -r96 -sOutputFile="/w/a%%d.png" "/d/a%d.ai")");
    const auto argv = SplitArguments(PdfGhostscriptParams("/f", "/w/q\"x\\", "/d/q\"x\\"));
    ASSERT_EQ(argv.size(), 11u);
    EXPECT_EQ(argv[9], "-sOutputFile=/w/q\"x\\-%03d.bmp");
    EXPECT_EQ(argv[10], "/d/q\"x\\");
}

class OutputNames : public ::testing::Test {
protected:
    test::TempDir dir_;
    std::string In(const std::string& name) const { return dir_.file(name); }
};

TEST_F(OutputNames, NeverNameAnExistingFile) {
    test::WriteFile(In("cat.png"), "x");
    EXPECT_EQ(GetOutputName(Settings("PNG"), In("cat.png"), "PNG"), In("cat (1).png"));
    test::WriteFile(In("cat (1).png"), "x");
    EXPECT_EQ(GetOutputName(Settings("PNG"), In("cat.png"), "PNG"), In("cat (2).png"));
    EXPECT_EQ(GetOutputName(Settings("JPG"), In("cat.png"), "JPG"), In("cat.jpg"));
    EXPECT_EQ(GetOutputName(Settings("TIFF"), In("cat.png"), "TIFF"), In("cat.tiff"));
}

TEST_F(OutputNames, TakeTheOutputFolderWithOrWithoutDelimiter) {
    ConvertSettings s = Settings("WEBP");
    s.SavePath = dir_.file("Out");
    EXPECT_EQ(GetOutputName(s, "/D/Pics/cat.jpg", "WEBP"), dir_.file("Out") + "/cat.webp");
    s.SavePath += "/";
    EXPECT_EQ(GetOutputName(s, "/D/Pics/cat.jpg", "WEBP"), dir_.file("Out") + "/cat.webp");
}

TEST_F(OutputNames, DropOnlyTheLastExtension) {
    EXPECT_EQ(GetOutputName(Settings("PNG"), In("archive.tar.gz"), "PNG"), In("archive.tar.png"));
    EXPECT_EQ(GetOutputName(Settings("PNG"), In("noext"), "PNG"), In("noext.png"));
}

TEST_F(OutputNames, AnythingStandingAtANameTakesIt) {
    std::filesystem::create_directory(In("cat.gif"));
    EXPECT_EQ(GetOutputName(Settings("GIF"), In("cat.png"), "GIF"), In("cat (1).gif"));
    test::WriteFile(In("target"), "x");
    std::filesystem::create_symlink(In("target"), In("cat.webp"));
    EXPECT_EQ(GetOutputName(Settings("WEBP"), In("cat.png"), "WEBP"), In("cat (1).webp"));
    // A tool writing through a dangling link would make a file wherever it points.
    std::filesystem::create_symlink(In("missing"), In("cat.tiff"));
    EXPECT_EQ(GetOutputName(Settings("TIFF"), In("cat.png"), "TIFF"), In("cat (1).tiff"));
}

}  // namespace
}  // namespace ornifex
