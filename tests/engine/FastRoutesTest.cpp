// The routes' faster command lines against the plain ones they replace, run as they stand: the same
// size, and pixels within 38 dB of PSNR for photos and 30 dB for pages (identical where nothing
// changed). The plain lines are built here with an empty context, which the routes take it from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/DocumentConversion.h"
#include "engine/GhostscriptParams.h"
#include "engine/MagickParams.h"
#include "engine/OutputFormats.h"
#include "engine/PictureLimits.h"
#include "engine/PictureSize.h"
#include "engine/ProcessRunner.h"
#include "engine/ShrinkOnLoad.h"
#include "engine/SpecialFolders.h"
#include "tests/engine/support/Images.h"

namespace ornifex {
namespace {

using test::Probe;
using test::Settings;

// compare's PSNR of two pictures of one size; "inf" (identical) as a large figure.
double Psnr(const std::string& a, const std::string& b) {
    const test::ProgramRun run = test::Execute({"/usr/bin/compare", "-metric", "PSNR", a, b, "null:"});
    if (run.output.rfind("inf", 0) == 0) return 1000;
    return std::atof(run.output.c_str());
}

// A photo as a camera's: noise over soft shapes, at a quality cameras use; orientation set when
// above 1.
void MakePhoto(const std::string& path, int width, int height, int orientation = 1) {
    test::MakeImage(path, {"-seed", "7", "-size", std::to_string(width) + "x" + std::to_string(height),
                           "plasma:#806040-#4080c0", "-blur", "0x2", "-attenuate", "0.4", "+noise",
                           "Gaussian", "-quality", "92"});
    if (orientation > 1)
        test::RunProgram({"/usr/bin/exiv2", "-M",
                          "set Exif.Image.Orientation Short " + std::to_string(orientation), path});
}

void RunMagick(const std::string& params) {
    const ToolRun run = RunTool(test::MagickTool(), params);
    ASSERT_FALSE(run.Unfinished()) << run.output;
}

// The direct route's plain line for a JPEG, which merges the frames onto the canvas for a WEBP.
std::string PlainDirectParams(const ConvertSettings& settings, const std::string& in,
                              const std::string& out) {
    std::string params = DirectMagickParams(settings, "JPG", 0, in, out);
    if (CoalescesFrames(settings)) params.insert(params.rfind(" -quality ") + 1, "-coalesce ");
    return params;
}

class FastRoutes : public test::ConversionSandbox {
protected:
    // Each page of document (named stem.pdf) converted by the engine against the full 384-dpi
    // bitmap shrunk to a quarter by ImageMagick: the same size, and within 30 dB of PSNR.
    void ExpectThePlainRoutesPages(const std::string& document, const std::string& stem, int pageCount) {
        for (const std::string format : {"PNG", "JPG"}) {
            const ConvertSettings settings = Settings(format);
            ASSERT_TRUE(ConvertPDF(settings, document));
            for (int page = 1; page <= pageCount; ++page) {
                const std::string number = PageNumberName(page);
                const std::string fast = dir_.file(stem + "-" + number + "." + test::Extension(format));
                const std::string plain = dir_.file("plain-" + number + "." + test::Extension(format));
                const std::string prefix = dir_.file("bitmap" + number);
                ASSERT_FALSE(
                    RunTool(test::GhostscriptTool(),
                            PdfGhostscriptParams(GetSpecialFolder(CSIDL_FONTS), prefix, document, page))
                        .Unfinished());
                const std::string bitmap = prefix + "-001.bmp";
                if (format == "JPG") {
                    RunMagick(BitmapMagickParams(settings, "BMP", 25, bitmap, dir_.file("plain.bmp")));
                    RunTool(test::VendorTool("cjpeg"), CjpegParams(settings, plain, dir_.file("plain.bmp")));
                } else {
                    RunMagick(DirectMagickParams(settings, "BMP", 25, bitmap, plain));
                }
                const test::ImageProbe a = Probe(fast), b = Probe(plain);
                EXPECT_EQ(a.width, b.width) << format << " page " << page;
                EXPECT_EQ(a.height, b.height) << format << " page " << page;
                EXPECT_GE(Psnr(fast, plain), 30) << format << " page " << page;
            }
        }
    }
    // The photo converted by the engine, and by the plain command line of its route.
    void ExpectLikePlainRoute(const ConvertSettings& settings, const std::string& photo, bool expectShrink,
                              const std::string& label) {
        const TPictureSize size = ReadPictureSize(photo);
        ASSERT_EQ(JpegShrinkOnLoad(settings, "JPG", 0, size).active(), expectShrink) << label;
        const std::string ext = test::Extension(std::string(settings.SaveFormat->Name));
        const std::string fast = dir_.file("fast." + ext), plain = dir_.file("plain." + ext);
        std::remove(fast.c_str());
        ASSERT_TRUE(ConvertImage(settings, fast, "JPG", 0, photo)) << label;
        if (settings.SaveFormat->Route == TConversionRoute::BitmapThenCjpeg) {
            const std::string bitmap = dir_.file("plain.bmp");
            RunMagick(BitmapMagickParams(settings, "JPG", 0, photo, bitmap));
            RunTool(test::VendorTool("cjpeg"), CjpegParams(settings, plain, bitmap));
        } else {
            RunMagick(PlainDirectParams(settings, photo, plain));
        }
        const test::ImageProbe a = Probe(fast), b = Probe(plain);
        ASSERT_GT(b.width, 0) << label;
        EXPECT_EQ(a.width, b.width) << label;
        EXPECT_EQ(a.height, b.height) << label;
        // Decoded in full, the picture is the plain route's own.
        EXPECT_GE(Psnr(fast, plain), expectShrink ? 38 : 1000) << label;
    }
};

ConvertSettings Sized(const std::string& format, TSizeMode mode, int first, int second = 0) {
    ConvertSettings s = Settings(format);
    if (mode == TSizeMode::None) {
        s.UseWidth = true;
        s.Width = first;
        return s;
    }
    s.SizeMode = mode;
    s.BoxWidth = first;
    s.BoxHeight = mode == TSizeMode::Height ? first : second;
    s.LongEdge = first;
    s.Scale = first;
    return s;
}

// Sides of odd lengths, where the scaled decode rounds up and a side computed from it would move.
TEST_F(FastRoutes, JpegShrunkOnLoadKeepsThePlainRoutesSizeAndPicture) {
    const std::string photo = dir_.file("photo.jpg");
    MakePhoto(photo, 1603, 1069);
    struct TCase {
        const char* label;
        ConvertSettings settings;
        bool shrinks;
    };
    ConvertSettings noEnlarge = Sized("PNG", TSizeMode::None, 401);
    noEnlarge.NoEnlarge = true;
    const TCase cases[] = {
        {"width", Sized("PNG", TSizeMode::None, 401), true},
        {"width to JPG", Sized("JPG", TSizeMode::None, 333), true},
        {"height", Sized("WEBP", TSizeMode::Height, 401), true},
        {"fit", Sized("PNG", TSizeMode::Fit, 500, 177), true},
        {"long edge", Sized("PNG", TSizeMode::LongEdge, 399), true},
        {"scale", Sized("PNG", TSizeMode::Scale, 37), true},
        {"width, kept from enlarging", noEnlarge, true},
        {"less than half: decoded in full", Sized("PNG", TSizeMode::None, 900), false},
        {"enlarged: decoded in full", Sized("PNG", TSizeMode::Scale, 150), false},
        {"WEBP at its own size, not merged onto a canvas first", Settings("WEBP"), false},
    };
    for (const TCase& c : cases) ExpectLikePlainRoute(c.settings, photo, c.shrinks, c.label);
}

// The hint follows the photo as stored: a photo on its side made 300 wide upright is 300 tall
// stored, and must not be decoded to less.
TEST_F(FastRoutes, PhotoOnItsSideIsShrunkByItsUprightSize) {
    const std::string photo = dir_.file("side.jpg");
    MakePhoto(photo, 1601, 1201, 6);
    EXPECT_EQ(ReadPictureSize(photo).orientation, 6);
    ExpectLikePlainRoute(Sized("PNG", TSizeMode::None, 300), photo, true, "width");
    ExpectLikePlainRoute(Sized("JPG", TSizeMode::Fit, 280, 280), photo, true, "fit");
    EXPECT_EQ(Probe(dir_.file("fast.jpg")).width, 210);
}

TEST_F(FastRoutes, ShrinkFollowsImageMagicksSizes) {
    struct TCase {
        ConvertSettings settings;
        unsigned long long width, height, expectedWidth, expectedHeight;
    };
    const TCase cases[] = {
        {Sized("PNG", TSizeMode::None, 1200), 6000, 4001, 1200, 800},
        {Sized("PNG", TSizeMode::Height, 800), 6000, 4001, 1200, 800},
        {Sized("PNG", TSizeMode::Fit, 1000, 1000), 3001, 2000, 1000, 666},
        {Sized("PNG", TSizeMode::Scale, 25), 4002, 3001, 1001, 750},
    };
    for (const TCase& c : cases) {
        const TResizedSize out = MagickResizedSize(c.settings, c.width, c.height);
        EXPECT_EQ(out.width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(out.height, c.expectedHeight) << c.width << "x" << c.height;
    }
    // 6000 x 4000 to 1200 wide: a fifth, so libjpeg's quarter.
    TPictureSize photo;
    photo.known = true;
    photo.width = 6000;
    photo.height = 4000;
    const TShrinkOnLoad shrink = JpegShrinkOnLoad(Sized("JPG", TSizeMode::None, 1200), "JPG", 0, photo);
    EXPECT_EQ(shrink.decodedWidth, 1500u);
    EXPECT_EQ(shrink.decodedHeight, 1000u);
    EXPECT_EQ(ShrinkHintOption(shrink), "-define jpeg:size=1200x800 ");
    // An unreadable orientation, another format or a document's page: decoded in full.
    photo.orientation = 0;
    EXPECT_FALSE(JpegShrinkOnLoad(Sized("JPG", TSizeMode::None, 1200), "JPG", 0, photo).active());
    photo.orientation = 1;
    EXPECT_FALSE(JpegShrinkOnLoad(Sized("JPG", TSizeMode::None, 1200), "PNG", 0, photo).active());
    EXPECT_FALSE(JpegShrinkOnLoad(Sized("JPG", TSizeMode::None, 1200), "JPG", 25, photo).active());
}

// A batch admits a conversion by what it holds: a JPEG made smaller by the size it is decoded at.
TEST_F(FastRoutes, AShrunkJpegNeedsTheMemoryOfItsDecodedSize) {
    const std::string photo = dir_.file("big.jpg");
    test::MakeJpg(photo, 2400, 1600);
    const unsigned long long full = ConversionMemoryNeed(Settings("PNG"), photo, "JPG");
    const unsigned long long shrunk = ConversionMemoryNeed(Sized("PNG", TSizeMode::None, 600), photo, "JPG");
    EXPECT_GE(full, 2400ull * 1600 * kBytesPerPixel);
    // A quarter on each side.
    EXPECT_EQ(shrunk, PictureMemoryNeed(DecodedSize(ReadPictureSize(photo),
                                                    JpegShrinkOnLoad(Sized("PNG", TSizeMode::None, 600),
                                                                     "JPG", 0, ReadPictureSize(photo))),
                                        TFrameUse::First));
    EXPECT_LT(shrunk, full / 10);
}

// Pages whose 384 dots-per-inch sides leave 0 to 3 over four, so both downscaler factors are taken,
// and a Letter and an A4 page full of body text, where smoothing and sampling show most.
TEST_F(FastRoutes, PagesThroughTheDownscalerKeepThePlainRoutesSizeAndPicture) {
    const std::vector<std::string> boxes{"[0 0 612 792]",      "[0 0 595.28 841.89]", "[0 0 300.3 200.7]",
                                         "[0 0 203 77]",       "[0 0 611.87 400]",    "[0 0 612 792]",
                                         "[0 0 595.28 841.89]"};
    const std::string document = dir_.file("pages.pdf");
    test::MakePdfFromPostScript(
        document,
        "/Helvetica findfont 14 scalefont setfont\n"
        "[ [612 792] [595.28 841.89] [300.3 200.7] [203 77] [611.87 400] ] {\n"
        "  << /PageSize 3 -1 roll >> setpagedevice\n"
        "  1 0 0 setrgbcolor 5 5 moveto 90 60 lineto 4 setlinewidth stroke\n"
        "  0 0 1 setrgbcolor 10 30 moveto (Quarterly figures 2024) show\n"
        "  0.2 setgray 20 20 40 30 rectfill showpage\n"
        "} forall\n"
        "/Times-Roman findfont 11 scalefont setfont\n"
        "[ [612 792] [595.28 841.89] ] {\n"
        "  << /PageSize 3 -1 roll >> setpagedevice\n"
        "  0 1 55 { 13 mul 760 exch sub 54 exch moveto\n"
        "    (It was the best of times, it was the worst of times, it was the age of wisdom, 0123) "
        "show } for\n"
        "  showpage\n"
        "} forall\n");
    const TPdfPages pages = ReadPdfPages(document);
    ASSERT_EQ(pages.pages.size(), boxes.size());
    EXPECT_EQ(PageDownscaleFactor(pages.pages[0], 96), 4);
    EXPECT_EQ(PageDownscaleFactor(pages.pages[1], 96), 2);
    // 3263.3 dots wide, which Ghostscript rounds down to one short of four quarters.
    EXPECT_EQ(PageDownscaleFactor(pages.pages[4], 96), 2);
    EXPECT_EQ(PageDownscaleFactor(pages.pages[0], 150), 0);
    ExpectThePlainRoutesPages(document, "pages", static_cast<int>(boxes.size()));
}

// Pages turned a quarter, either way, are drawn with their sides swapped and shrink as drawn.
TEST_F(FastRoutes, TurnedPagesKeepThePlainRoutesSizeAndPicture) {
    const std::string document = dir_.file("turned.pdf");
    test::WriteFile(document,
                    test::PdfWithPageBoxes({"[0 0 595.28 841.89] /Rotate 90", "[0 0 612 792] /Rotate 270",
                                            "[0 0 611.87 400] /Rotate -90", "[0 0 300 200] /Rotate 180"}));
    const TPdfPages pages = ReadPdfPages(document);
    ASSERT_EQ(pages.pages.size(), 4u);
    EXPECT_NEAR(pages.pages[0].width, 841.89, 0.01);
    EXPECT_NEAR(pages.pages[0].height, 595.28, 0.01);
    EXPECT_NEAR(pages.pages[3].width, 300, 0.01);
    ExpectThePlainRoutesPages(document, "turned", 4);
}

}  // namespace
}  // namespace ornifex
