// Sizes and frames read off a picture's header without decoding, against what ImageMagick itself
// reads; and an SVG's own width, read from outside input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/PictureSize.h"
#include "engine/SvgSize.h"
#include "tests/support/Images.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

struct MadePicture {
    std::string name;
    std::string file;  // its extension names the format ImageMagick writes
    std::vector<std::string> args;
};

void PrintTo(const MadePicture& c, std::ostream* os) { *os << c.name; }

class PictureSizes : public ::testing::TestWithParam<MadePicture> {
protected:
    test::TempDir dir_;
};

TEST_P(PictureSizes, AreWhatImageMagickReads) {
    const std::string path = dir_.file(GetParam().file);
    if (GetParam().args.empty())
        test::WriteFile(path, test::GifOfFrames(100, 100, 300, true));
    else
        test::MakeImage(path, GetParam().args);
    const TPictureSize size = ReadPictureSize(path);
    const test::ImageProbe probe = test::Probe(path);
    ASSERT_TRUE(size.known);
    ASSERT_FALSE(probe.format.empty());
    EXPECT_EQ(size.frames, static_cast<unsigned long long>(probe.frames));
    // The first frame's size, which is the largest in every sample here.
    EXPECT_EQ(size.frameWidth, static_cast<unsigned long long>(probe.width));
    EXPECT_EQ(size.frameHeight, static_cast<unsigned long long>(probe.height));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PictureSizes,
    ::testing::Values(
        MadePicture{"Jpeg", "p.jpg", {"-size", "123x45", "xc:red"}},
        MadePicture{"Png", "p.png", {"-size", "70x31", "xc:red"}},
        MadePicture{"Bmp", "p.bmp", {"-size", "9x70", "xc:red"}},
        MadePicture{"WebpLossy", "p.webp", {"-size", "77x33", "xc:red"}},
        MadePicture{"WebpLossless", "p.webp", {"-size", "31x7", "xc:red", "-define", "webp:lossless=true"}},
        MadePicture{"WebpAnimated", "p.webp", {"-size", "20x10", "xc:red", "xc:blue", "xc:green"}},
        MadePicture{
            "GifAnimated", "p.gif", {"-size", "40x30", "xc:red", "xc:blue", "-size", "10x8", "xc:green"}},
        // ImageMagick skips a byte that starts no block, so the walk must too, or a bomb hides.
        MadePicture{"GifWithStrayBytes", "p.gif", {}}),
    [](const auto& test) { return test.param.name; });

TEST(PictureSize, ReadsBombsFromTheirFewBytesAndNothingFromTheUnknown) {
    test::TempDir dir;
    test::WriteFile(dir.file("bomb.gif"), test::GifOfFrames(100, 100, 100000));
    const TPictureSize gif = ReadPictureSize(dir.file("bomb.gif"));
    EXPECT_EQ(gif.frames, 100000u);
    EXPECT_EQ(gif.width, 100u);
    EXPECT_EQ(gif.frameWidth, 1u);
    EXPECT_EQ(gif.framePixels, 100000u);

    test::WriteFile(dir.file("bomb.webp"), test::WebpClaiming(16383, 16383));
    EXPECT_EQ(test::ReadFile(dir.file("bomb.webp")).size(), 34u);
    const TPictureSize webp = ReadPictureSize(dir.file("bomb.webp"));
    EXPECT_EQ(webp.width, 16383u);
    EXPECT_EQ(webp.frameHeight, 16383u);
    EXPECT_EQ(webp.frames, 1u);

    test::MakeImage(dir.file("cut.png"), {"-size", "70x31", "xc:red"});
    const std::string png = test::ReadFile(dir.file("cut.png"));
    for (const std::size_t length : {0u, 8u, 20u}) {
        test::WriteFile(dir.file("cut.png"), png.substr(0, length));
        EXPECT_FALSE(ReadPictureSize(dir.file("cut.png")).known) << length;
    }
    test::WriteFile(dir.file("text.txt"), "just some words, long enough for every header");
    EXPECT_FALSE(ReadPictureSize(dir.file("text.txt")).known);
    EXPECT_FALSE(ReadPictureSize(dir.file("missing")).known);
    // Nobody writes this pipe: read, it would hold the conversion for ever.
    ASSERT_EQ(::mkfifo(dir.file("pipe.gif").c_str(), 0600), 0);
    EXPECT_FALSE(ReadPictureSize(dir.file("pipe.gif")).known);
    EXPECT_EQ(SvgWidth(dir.file("pipe.gif")), 0);
}

struct PixelCase {
    std::string name;
    std::string file;
    std::vector<std::string> args;
    unsigned long long width, height;  // upright
};

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class PixelSizes : public ::testing::TestWithParam<PixelCase> {
protected:
    test::TempDir dir_;
};

TEST_P(PixelSizes, AreReadUprightFromTheHeader) {
    const std::string path = dir_.file(GetParam().file);
    test::MakeImage(path, GetParam().args);
    // ImageMagick writes a JPEG's orientation only into EXIF it already has.
    if (GetParam().name == "JpegTurnedAQuarter")
        test::RunProgram({"/usr/bin/exiv2", "-M", "set Exif.Image.Orientation Short 6", path});
    const TPixelSize size = ReadPixelSize(path);
    ASSERT_TRUE(size.known);
    EXPECT_EQ(size.width, GetParam().width);
    EXPECT_EQ(size.height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PixelSizes,
    ::testing::Values(
        PixelCase{"Jpeg", "p.jpg", {"-size", "123x45", "xc:red"}, 123, 45},
        PixelCase{"JpegTurnedAQuarter", "p.jpg", {"-size", "123x45", "xc:red"}, 45, 123},
        PixelCase{"Png", "p.png", {"-size", "70x31", "xc:red"}, 70, 31},
        PixelCase{"Gif", "p.gif", {"-size", "40x30", "xc:red", "xc:blue"}, 40, 30},
        PixelCase{"Webp", "p.webp", {"-size", "77x33", "xc:red"}, 77, 33},
        PixelCase{"TiffLittleEndian", "p.tif", {"-size", "61x17", "xc:red", "-endian", "LSB"}, 61, 17},
        PixelCase{
            "TiffBigEndianPages", "p.tif", {"-size", "62x18", "xc:red", "xc:blue", "-endian", "MSB"}, 62, 18},
        PixelCase{"TiffTurned", "p.tif", {"-size", "63x19", "xc:red", "-orient", "LeftBottom"}, 19, 63},
        PixelCase{"BigTiff", "p.tif", {"-size", "64x20", "xc:red", "-define", "tiff:format=BigTIFF"}, 64, 20},
        PixelCase{"Heic", "p.heic", {"-size", "130x66", "xc:red"}, 130, 66}),
    [](const auto& test) { return test.param.name; });

TEST(PixelSize, AnswersHugeHeadersAndNothingForTheUnknown) {
    test::TempDir dir;
    // Headers alone, claiming pictures no decoder could hold: the answer comes from their bytes.
    std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\x3B\x9A\xCA\x00\x3B\x9A\xCA\x00\x08\x02\0\0\0", 29);
    test::WriteFile(dir.file("huge.png"), png);
    std::string jpeg("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xF0\xFF\xF1\x03", 12);
    test::WriteFile(dir.file("huge.jpg"), jpeg);
    const TPixelSize hugePng = ReadPixelSize(dir.file("huge.png"));
    EXPECT_TRUE(hugePng.known);
    EXPECT_EQ(hugePng.width, 1000000000u);
    const TPixelSize hugeJpeg = ReadPixelSize(dir.file("huge.jpg"));
    EXPECT_EQ(hugeJpeg.width, 65521u);
    EXPECT_EQ(hugeJpeg.height, 65520u);

    test::MakeImage(dir.file("p.heic"), {"-size", "130x66", "xc:red"});
    const std::string heic = test::ReadFile(dir.file("p.heic"));
    for (const std::size_t length : {0u, 11u, 40u}) {
        test::WriteFile(dir.file("cut.heic"), heic.substr(0, length));
        EXPECT_FALSE(ReadPixelSize(dir.file("cut.heic")).known) << length;
    }
    test::WriteFile(dir.file("text.txt"), "just some words, long enough for every header");
    EXPECT_FALSE(ReadPixelSize(dir.file("text.txt")).known);
    EXPECT_FALSE(ReadPixelSize(dir.file("missing")).known);
    ASSERT_EQ(::mkfifo(dir.file("pipe.tif").c_str(), 0600), 0);
    EXPECT_FALSE(ReadPixelSize(dir.file("pipe.tif")).known);
}

struct SvgCase {
    std::string name;
    std::string text;
    double width;
};

void PrintTo(const SvgCase& c, std::ostream* os) { *os << c.name; }

class SvgWidths : public ::testing::TestWithParam<SvgCase> {};

TEST_P(SvgWidths, AreReadFromTheRootElement) {
    EXPECT_NEAR(SvgWidthOfText(GetParam().text), GetParam().width, 0.01);
}

const std::string kSvgNs = R"( xmlns="http://www.w3.org/2000/svg")";

INSTANTIATE_TEST_SUITE_P(
    Texts, SvgWidths,
    ::testing::Values(
        SvgCase{"Pixels", "<svg" + kSvgNs + " width=\"400\" height=\"200\"/>", 400},
        SvgCase{"PixelUnit", "<svg width='400px'" + kSvgNs + ">", 400},
        SvgCase{"Inches", "<svg width=\"3in\">", 288}, SvgCase{"Centimetres", "<svg width=\"10cm\">", 377.95},
        SvgCase{"Millimetres", "<svg width=\"100mm\">", 377.95},
        // ImageMagick's renderer takes a point for a pixel, librsvg 4/3 of one: the smaller.
        SvgCase{"Points", "<svg width=\"30pt\">", 30}, SvgCase{"Picas", "<svg width=\"10pc\">", 160},
        SvgCase{"ViewBoxAlone", "<svg" + kSvgNs + " viewBox=\"0 0 4096 2048\">", 4096},
        SvgCase{"ViewBoxWithCommas", "<svg viewBox=\"-5,-5,  1200,10\">", 1200},
        SvgCase{"PercentTakesTheViewBox", "<svg width=\"100%\" viewBox=\"0 0 500 250\">", 500},
        SvgCase{"WidthBeforeViewBox", "<svg width=\"300\" viewBox=\"0 0 500 250\">", 300},
        SvgCase{"AfterDeclarationsAndComments",
                "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\"> -->\n"
                "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x.dtd\" [\n"
                "  <!ENTITY ns_svg \"http://www.w3.org/2000/svg\"> <!ENTITY quoted \"a > b ]\">\n]>\n"
                "<svg:svg width=\"640\">",
                640},
        SvgCase{"NotAnSvgRoot", "<html><svg width=\"400\"></html>", 0},
        SvgCase{"FontRelative", "<svg width=\"10em\">", 0},
        SvgCase{"EntityInTheValue", "<!DOCTYPE svg [<!ENTITY w \"400\">]><svg width=\"&w;\">", 0},
        SvgCase{"NoSize", "<svg" + kSvgNs + "><rect width=\"10\" height=\"10\"/></svg>", 0},
        SvgCase{"ZeroOrNegative", "<svg width=\"0\" viewBox=\"0 0 -10 10\">", 0},
        SvgCase{"Infinite", "<svg width=\"inf\">", 0}, SvgCase{"UnclosedValue", "<svg width=\"400", 0},
        SvgCase{"UnclosedComment", "<!-- <svg width=\"400\">", 0}, SvgCase{"Empty", "", 0}),
    [](const auto& test) { return test.param.name; });

TEST(SvgWidth, ReadsOnlyTheFirstMegabyte) {
    test::TempDir dir;
    test::WriteFile(dir.file("near.svg"), "<!--" + std::string(500000, ' ') + "--><svg width=\"400\">");
    EXPECT_EQ(SvgWidth(dir.file("near.svg")), 400);
    test::WriteFile(dir.file("far.svg"), "<!--" + std::string(2000000, ' ') + "--><svg width=\"400\">");
    EXPECT_EQ(SvgWidth(dir.file("far.svg")), 0);
    EXPECT_EQ(SvgWidth(dir.file("missing.svg")), 0);
}

}  // namespace
}  // namespace ornifex
