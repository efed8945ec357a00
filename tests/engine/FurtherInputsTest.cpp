// Inputs with routes of their own, with the real tools: PostScript and EPS through Ghostscript,
// JPEG XL through djxl, Netpbm, the pages of a TIFF, and an animation to a one-picture format.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileFormat.h"
#include "engine/JxlInput.h"
#include "engine/PostScriptInput.h"
#include "engine/RasterConversion.h"
#include "engine/TiffPages.h"
#include "tests/engine/support/Images.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using test::Extension;
using test::FolderEntries;
using test::IdentifiedAs;
using test::Probe;
using test::Settings;

// The colour of a picture's pixel as ImageMagick names it ("srgb(255,0,0)", "red", ...). ImageMagick
// 6 reads no JPEG XL and misreads AVIF: their own decoders draw those first.
std::string PixelAt(const std::string& path, int x, int y) {
    test::TempDir scratch;
    std::string read = path;
    const std::string ext = fs::path(path).extension().string();
    if (ext == ".jxl" || ext == ".avif" || ext == ".heic") {
        read = scratch.file("decoded.png");
        test::Execute({ext == ".jxl" ? "/usr/bin/djxl" : "/usr/bin/heif-convert", path, read});
    }
    return test::RunProgram({test::MagickTool(), read + "[0]", "-format",
                             "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"});
}

// Near enough for a lossy output: the channel asked for high, the others low.
bool IsMostly(const std::string& pixel, int channel) {
    if (pixel == "red" || pixel == "blue") return (pixel == "red") == (channel == 0);
    int rgb[3] = {0, 0, 0};
    const std::size_t open = pixel.find('(');
    if (open == std::string::npos ||
        std::sscanf(pixel.c_str() + open + 1, "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]) != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if ((i == channel) != (rgb[i] > 200) || (i != channel && rgb[i] > 60)) return false;
    return true;
}
bool IsRed(const std::string& pixel) { return IsMostly(pixel, 0); }
bool IsBlue(const std::string& pixel) { return IsMostly(pixel, 2); }

// A red box of 100 x 50 points that stands 10 points in from a letter-sized page: cropped to its
// box at 96 dots per inch it is 133 x 67 pixels and red all over.
const std::string kEps =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 110 70\n%%EndComments\n"
    "1 0 0 setrgbcolor 10 20 100 50 rectfill\nshowpage\n%%EOF\n";
constexpr int kEpsWidth = 133, kEpsHeight = 67;

// The same EPS behind the binary header that points at its PostScript, with a TIFF preview after it
// that nobody should read.
std::string BinaryEps() {
    const std::string preview = "II*\0not really a preview";
    std::string header = "\xC5\xD0\xD3\xC6";
    const auto le32 = [&](std::size_t value) {
        for (int i = 0; i < 4; ++i) header += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    le32(30);
    le32(kEps.size());
    le32(0);
    le32(0);
    le32(30 + kEps.size());
    le32(preview.size());
    header += "\xFF\xFF";
    return header + kEps + preview;
}

// Two pages of 144 x 108 points, red then blue: 192 x 144 pixels each at 96 dots per inch.
const std::string kTwoPages =
    "%!PS-Adobe-3.0\n%%Pages: 2\n<< /PageSize [144 108] >> setpagedevice\n"
    "1 0 0 setrgbcolor 0 0 144 108 rectfill showpage\n"
    "0 0 1 setrgbcolor 0 0 144 108 rectfill showpage\n";

class PostScriptOutputs : public test::ConversionSandbox,
                          public ::testing::WithParamInterface<std::string> {};

TEST_P(PostScriptOutputs, EpsIsOnePictureCroppedToItsBox) {
    const std::string out = GetParam();
    test::WriteFile(dir_.file("logo.eps"), kEps);
    test::WriteFile(dir_.file("badge.eps"), BinaryEps());
    for (const std::string name : {"logo", "badge"}) {
        SCOPED_TRACE(name);
        const std::string source = dir_.file(name + ".eps");
        ASSERT_EQ(DetectFileFormat(source), "EPS");
        const TConversionResult result = ConvertImage(Settings(out), source, "EPS", 0, "");
        ASSERT_TRUE(result) << result.detail;
        const std::string output = dir_.file(name + "." + Extension(out));
        const test::ImageProbe image = Probe(output);
        EXPECT_EQ(image.format, IdentifiedAs(out));
        EXPECT_EQ(image.width, kEpsWidth);
        EXPECT_EQ(image.height, kEpsHeight);
        EXPECT_TRUE(IsRed(PixelAt(output, kEpsWidth / 2, kEpsHeight / 2)));
    }
}

TEST_P(PostScriptOutputs, PostScriptGivesAPictureAPage) {
    const std::string out = GetParam();
    test::WriteFile(dir_.file("print.ps"), kTwoPages);
    ASSERT_TRUE(ConvertImage(Settings(out), dir_.file("print.ps"), "EPS", 0, ""));
    const std::string first = dir_.file("print-001." + Extension(out));
    const std::string second = dir_.file("print-002." + Extension(out));
    for (const std::string& page : {first, second}) {
        const test::ImageProbe image = Probe(page);
        EXPECT_EQ(image.format, IdentifiedAs(out)) << page;
        EXPECT_EQ(image.width, 192) << page;
        EXPECT_EQ(image.height, 144) << page;
    }
    EXPECT_TRUE(IsRed(PixelAt(first, 96, 72)));
    EXPECT_TRUE(IsBlue(PixelAt(second, 96, 72)));
    EXPECT_EQ(FolderEntries(dir_.str()).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Formats, PostScriptOutputs, ::testing::ValuesIn(test::OutputFormatNames()),
                         [](const auto& test) { return test.param; });

class FurtherInputs : public test::ConversionSandbox {};

TEST_F(FurtherInputs, PostScriptFailuresAndLimits) {
    // PostScript that breaks, and an EPS whose box no picture could hold.
    test::WriteFile(dir_.file("broken.ps"), "%!PS\n/undefinedthing load exec showpage\n");
    test::WriteFile(dir_.file("huge.eps"),
                    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 9000000 9000000\n0 0 10 10 rectfill\n");
    const TConversionResult broken = ConvertImage(Settings("PNG"), dir_.file("broken.ps"), "EPS", 0, "");
    EXPECT_FALSE(broken);
    EXPECT_NE(broken.detail.find("undefined"), std::string::npos) << broken.detail;
    test::WriteFile(dir_.file("broken.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\nnosuchop\n");
    EXPECT_FALSE(ConvertImage(Settings("PNG"), dir_.file("broken.eps"), "EPS", 0, ""));
    EXPECT_EQ(ConvertImage(Settings("PNG"), dir_.file("huge.eps"), "EPS", 0, "").failure, TFailure::TooLarge);
    EXPECT_EQ(FolderEntries(dir_.str()), (std::vector<std::string>{"broken.eps", "broken.ps", "huge.eps"}));
}

TEST_F(FurtherInputs, PostScriptCannotReachFilesOutsideItself) {
    // -dSAFER: a document that tries to write a file beside itself draws nothing of it.
    const std::string victim = dir_.file("written-by-postscript");
    test::WriteFile(dir_.file("writer.ps"), "%!PS\n(" + victim +
                                                ") (w) file dup (x) writestring closefile\n"
                                                "0 0 72 72 rectfill showpage\n");
    ConvertImage(Settings("PNG"), dir_.file("writer.ps"), "EPS", 0, "");
    EXPECT_FALSE(fs::exists(victim));
}

TEST_F(FurtherInputs, EpsBoundingBoxIsReadFromTheHeaderOfEitherKind) {
    test::WriteFile(dir_.file("a.eps"), kEps);
    test::WriteFile(dir_.file("b.eps"), BinaryEps());
    test::WriteFile(dir_.file("c.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n");
    test::WriteFile(dir_.file("d.ps"), kTwoPages);
    for (const char* name : {"a.eps", "b.eps"}) {
        const TPageBox box = EpsBoundingBox(dir_.file(name));
        EXPECT_TRUE(box.known && box.width == 100 && box.height == 50) << name;
        EXPECT_TRUE(IsEncapsulated(dir_.file(name))) << name;
    }
    EXPECT_FALSE(EpsBoundingBox(dir_.file("c.eps")).known);
    EXPECT_FALSE(IsEncapsulated(dir_.file("d.ps")));
}

// Every Netpbm kind, plain and raw, of 2 x 2 pixels with red (or black) at the top left.
TEST_F(FurtherInputs, NetpbmOfEveryKindConverts) {
    struct Kind {
        std::string name;
        std::string bytes;  // "" when ImageMagick makes it
    };
    const std::vector<Kind> kinds{
        {"p1.pbm", "P1\n2 2\n1 0\n0 1\n"},
        {"p2.pgm", "P2\n2 2\n255\n0 255\n255 0\n"},
        {"p3.ppm", "P3\n2 2\n255\n255 0 0  0 0 255\n0 0 255  255 0 0\n"},
        {"p4.pbm", ""},
        {"p5.pgm", ""},
        {"p6.ppm", ""},
        {"p7.pam", ""},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = dir_.file(kind.name);
        if (kind.bytes.empty())
            test::MakeImage(path, {"-size", "2x2", "xc:blue", "-fill", "red", "-draw", "point 0,0"});
        else
            test::WriteFile(path, kind.bytes);
        const std::string format = DetectFileFormat(path);
        const TConversionResult result = ConvertImage(Settings("PNG"), path, format, 0, "");
        ASSERT_TRUE(result) << result.detail;
        EXPECT_EQ(result.note, "");
        const std::string output = dir_.file(fs::path(kind.name).stem().string() + ".png");
        const test::ImageProbe image = Probe(output);
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        if (kind.name == "p3.ppm" || kind.name == "p6.ppm" || kind.name == "p7.pam") {
            EXPECT_TRUE(IsRed(PixelAt(output, 0, 0))) << PixelAt(output, 0, 0);
        }
    }
}

// cjxl comes with djxl; a machine without them cannot make the samples.
bool HaveJxlTools() { return ::access("/usr/bin/cjxl", X_OK) == 0 && ::access("/usr/bin/djxl", X_OK) == 0; }

TEST_F(FurtherInputs, JpegXlConvertsToEveryOutputWhateverItsName) {
    if (!HaveJxlTools()) GTEST_SKIP() << "cjxl and djxl are not installed";
    test::MakeImage(dir_.file("source.png"),
                    {"-size", "64x48", "xc:blue", "-fill", "red", "-draw", "rectangle 0,0 31,47"});
    test::RunProgram({"/usr/bin/cjxl", dir_.file("source.png"), dir_.file("photo.jxl"), "-d", "0"});
    ASSERT_EQ(DetectFileFormat(dir_.file("photo.jxl")), "JXL");
    // Named as another format, its bytes still send it to djxl.
    fs::copy_file(dir_.file("photo.jxl"), dir_.file("disguised.bmp"));
    ASSERT_EQ(DetectFileFormat(dir_.file("disguised.bmp")), "JXL");
    const TPictureSize size = ReadJxlSize(dir_.file("photo.jxl"));
    EXPECT_TRUE(size.known && size.width == 64 && size.height == 48);
    for (const std::string& out : test::OutputFormatNames()) {
        SCOPED_TRACE(out);
        const TConversionResult result =
            ConvertImage(Settings(out), dir_.file("disguised.bmp"), "JXL", 0, "");
        ASSERT_TRUE(result) << result.detail;
        const std::string output = dir_.file("disguised." + Extension(out));
        const test::ImageProbe image = Probe(output);
        EXPECT_EQ(image.format, IdentifiedAs(out));
        EXPECT_EQ(image.width, 64);
        EXPECT_EQ(image.height, 48);
        EXPECT_TRUE(IsRed(PixelAt(output, 8, 24)));
        EXPECT_TRUE(IsBlue(PixelAt(output, 56, 24)));
        fs::remove(output);
    }
}

TEST_F(FurtherInputs, JpegXlCutShortFailsAndLeavesNothing) {
    if (!HaveJxlTools()) GTEST_SKIP() << "cjxl and djxl are not installed";
    test::MakePng(dir_.file("source.png"), 300, 200);
    test::RunProgram({"/usr/bin/cjxl", dir_.file("source.png"), dir_.file("whole.jxl"), "-d", "1"});
    const std::string whole = test::ReadFile(dir_.file("whole.jxl"));
    test::WriteFile(dir_.file("cut.jxl"), whole.substr(0, whole.size() / 3));
    const TConversionResult result = ConvertImage(Settings("PNG"), dir_.file("cut.jxl"), "JXL", 0, "");
    EXPECT_EQ(result.failure, TFailure::Damaged);
    EXPECT_NE(result.detail.find("truncated"), std::string::npos) << result.detail;
    EXPECT_FALSE(fs::exists(dir_.file("cut.png")));
}

TEST_F(FurtherInputs, JpegXlSizeFromTheCodestreamHeader) {
    // Hand-packed headers: a small size (multiples of eight), and a full one with a 16:9 ratio.
    struct Case {
        std::string bytes;
        unsigned long long width, height;
    };
    const std::vector<Case> cases{
        // small: height (5 bits)+1 = 4 -> 32; ratio 0; width (5 bits)+1 = 2 -> 16
        {std::string("\xFF\x0A") + static_cast<char>(0x07) + static_cast<char>(0x02) + "zzzzzzzzzzzzzzzz", 16,
         32},
        // not small, selector 0, height-1 = 1079 in 9 bits would overflow; selector 1 (13 bits): 1080,
        // ratio 5 (16:9) gives 1920
        {[] {
             // bits LSB first: 0 (not small), 01 (selector 1), 13 bits of 1079, 3 bits of ratio 5
             unsigned long long v = 0;
             int at = 0;
             const auto put = [&](unsigned long long value, int bits) {
                 v |= value << at;
                 at += bits;
             };
             put(0, 1);
             put(1, 2);
             put(1079, 13);
             put(5, 3);
             std::string s = "\xFF\x0A";
             for (int i = 0; i < 8; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
             return s + "zzzzzzzz";
         }(),
         1920, 1080},
    };
    for (const Case& c : cases) {
        test::WriteFile(dir_.file("h.jxl"), c.bytes);
        const TPictureSize size = ReadJxlSize(dir_.file("h.jxl"));
        EXPECT_TRUE(size.known);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    test::WriteFile(dir_.file("cut.jxl"), "\xFF\x0A");
    EXPECT_FALSE(ReadJxlSize(dir_.file("cut.jxl")).known);
}

void Cjxl(const std::string& source, const std::string& jxl, std::vector<std::string> options) {
    std::vector<std::string> argv{"/usr/bin/cjxl", source, jxl, "--quiet"};
    argv.insert(argv.end(), options.begin(), options.end());
    test::RunProgram(argv);
    ASSERT_TRUE(fs::exists(jxl)) << source;
}

constexpr TJxlDecode kNetpbm{false, false}, kNetpbm16{false, true}, kPng{true, false};

TEST_F(FurtherInputs, JpegXlHeaderChoosesHowDjxlDecodes) {
    if (!HaveJxlTools()) GTEST_SKIP() << "cjxl and djxl are not installed";
    struct Case {
        std::string name;
        std::vector<std::string> picture;  // ImageMagick's, or an animated GIF when empty
        std::vector<std::string> cjxl;
        TJxlDecode decode;
        unsigned bits, extraChannels;
        bool metadata;
    };
    const std::vector<std::string> rgb{"-size", "64x48", "gradient:red-blue", "-depth", "8"};
    const std::vector<Case> cases{
        {"rgb.png", rgb, {"-d", "1"}, kNetpbm, 8, 0, false},
        {"boxed.png", rgb, {"-d", "1", "--container=1"}, kNetpbm, 8, 0, false},
        {"grey.png",
         {"-size", "64x48", "gradient:black-white", "-depth", "8"},
         {"-d", "0"},
         kNetpbm,
         8,
         0,
         false},
        {"deep.png",
         {"-size", "64x48", "gradient:red-blue", "-depth", "16"},
         {"-d", "0"},
         kNetpbm16,
         16,
         0,
         false},
        {"ten.png",
         {"-size", "64x48", "gradient:red-blue", "-depth", "16"},
         {"-d", "1", "--override_bitdepth=10"},
         kNetpbm16,
         10,
         0,
         false},
        {"alpha.png",
         {"-size", "64x48", "xc:none", "-fill", "red", "-draw", "circle 32,24 32,4", "-depth", "8"},
         {"-d", "0"},
         kPng,
         8,
         1,
         false},
        {"moving.gif", {}, {"-d", "0"}, kPng, 8, 1, false},  // a GIF keeps its transparency
        {"camera.jpg", {"-size", "64x48", "gradient:red-blue"}, {}, kPng, 8, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = dir_.file(c.name);
        if (c.picture.empty())
            test::MakeAnimatedGif(source, 32, 24, 3);
        else
            test::MakeImage(source, c.picture);
        if (c.metadata)
            test::RunProgram({"/usr/bin/exiv2", "-M", "set Exif.Image.Model Ascii TestPhone", source});
        const std::string jxl = dir_.file(c.name + ".jxl");
        Cjxl(source, jxl, c.cjxl);
        const TJxlHeader header = ReadJxlHeader(jxl);
        ASSERT_TRUE(header.size.known && header.samplesKnown);
        EXPECT_EQ(header.size.width, c.picture.empty() ? 32u : 64u);
        EXPECT_EQ(header.bitsPerSample, c.bits);
        EXPECT_EQ(header.extraChannels, c.extraChannels);
        EXPECT_EQ(header.animated, c.picture.empty());
        EXPECT_EQ(header.metadataBoxes, c.metadata);
        EXPECT_TRUE(JxlDecodeFor(header) == c.decode);
    }
    // A header cut short after its size tells nothing of the samples: the PNG keeps whatever it held.
    test::WriteFile(dir_.file("short.jxl"), std::string("\xFF\x0A\x07\x02", 4));
    const TJxlHeader cut = ReadJxlHeader(dir_.file("short.jxl"));
    EXPECT_TRUE(cut.size.known);
    EXPECT_FALSE(cut.samplesKnown);
    EXPECT_TRUE(JxlDecodeFor(cut) == kPng);
}

// The colour profile a picture file holds, as bytes; "" when none.
std::string ProfileOf(const std::string& path, const std::string& iccPath) {
    fs::remove(iccPath);
    test::Execute({test::MagickTool(), path + "[0]", iccPath});
    return fs::exists(iccPath) ? test::ReadFile(iccPath) : std::string();
}

TEST_F(FurtherInputs, JpegXlOutputsAreThoseOfItsDecodedPng) {
    if (!HaveJxlTools()) GTEST_SKIP() << "cjxl and djxl are not installed";
    const std::string adobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
    const std::string srgb = "/usr/share/color/icc/colord/sRGB.icc";
    if (!fs::exists(adobe) || !fs::exists(srgb)) GTEST_SKIP() << "colord's profiles are not installed";
    test::MakeImage(dir_.file("wide.png"),
                    {"-size", "96x64", "-seed", "5", "plasma:fractal", "-profile", srgb, "-profile", adobe});
    test::MakeImage(dir_.file("wide8.png"), {dir_.file("wide.png"), "-depth", "8"});
    test::MakeImage(dir_.file("clear.png"), {"-size", "96x64", "xc:none", "-fill", "red", "-draw",
                                             "circle 48,32 48,8", "-depth", "8"});
    struct Case {
        std::string name, source;
        std::vector<std::string> cjxl;
        bool alpha;
        bool tenBits = false;
    };
    const std::vector<Case> cases{
        {"lossy", "wide.png", {"-d", "1"}, false},
        {"eight-bit", "wide8.png", {"-d", "1"}, false},
        {"lossless", "wide.png", {"-d", "0"}, false},
        {"ten-bit", "wide.png", {"-d", "1", "--override_bitdepth=10"}, false, true},
        {"transparent", "clear.png", {"-d", "0"}, true},
    };
    for (const Case& c : cases) {
        const std::string jxl = dir_.file(c.name + ".jxl");
        Cjxl(dir_.file(c.source), jxl, c.cjxl);
        ASSERT_EQ(JxlDecodeFor(ReadJxlHeader(jxl)).png, c.alpha) << c.name;
        // What converting djxl's own PNG gives, as conversions of a JPEG XL all once did.
        fs::create_directories(dir_.file("png/" + c.name));
        const std::string decoded = dir_.file("png/" + c.name + ".png");
        // At its default djxl leaves 10-bit values unscaled in a 16-bit PNG: far too bright.
        std::vector<std::string> djxl{"/usr/bin/djxl", jxl, decoded, "--quiet"};
        if (c.tenBits) djxl.push_back("--bits_per_sample=16");
        test::RunProgram(djxl);
        for (const std::string out : {"PNG", "JPG"}) {
            SCOPED_TRACE(c.name + " to " + out);
            const std::string ext = Extension(out);
            ConvertSettings viaPng = Settings(out);
            viaPng.SavePath = dir_.file("png/" + c.name + "/");
            ASSERT_TRUE(ConvertImage(viaPng, decoded, "PNG", 0, ""));
            const TConversionResult result = ConvertImage(Settings(out), jxl, "JXL", 0, "");
            ASSERT_TRUE(result) << result.detail;
            const std::string expected = dir_.file("png/" + c.name + "/" + c.name + "." + ext);
            const std::string output = dir_.file(c.name + "." + ext);
            const test::ProgramRun compared =
                test::Execute({"/usr/bin/compare", "-metric", "AE", output, expected, "null:"});
            EXPECT_EQ(compared.output, "0") << compared.output;
            const std::string profile = ProfileOf(output, dir_.file("got.icc"));
            EXPECT_FALSE(profile.empty());
            EXPECT_EQ(profile, ProfileOf(expected, dir_.file("expected.icc")));
            if (c.tenBits && out == "PNG") {
                // Seen in the same colours, the output is the source less what the encoding lost.
                const auto inSrgb = [&](const std::string& from, const std::string& to) {
                    test::RunProgram({test::MagickTool(), from, "-profile", srgb, "-depth", "16", to});
                    return to;
                };
                const std::string psnr = test::Execute({"/usr/bin/compare", "-metric", "PSNR",
                                                        inSrgb(dir_.file(c.source), dir_.file("s.png")),
                                                        inSrgb(output, dir_.file("o.png")), "null:"})
                                             .output;
                EXPECT_GT(std::atof(psnr.c_str()), 20) << psnr;
            }
            if (c.alpha && out == "PNG") {
                EXPECT_EQ(
                    test::RunProgram({test::MagickTool(), output, "-format", "%[fx:p{0,0}.a]", "info:"}),
                    "0");
            }
            fs::remove(output);
        }
    }
}

// Three pages of different sizes and colours, as a scanner writes them.
void MakeThreePageTiff(const std::string& path) {
    test::MakeImage(path,
                    {"-size", "60x40", "xc:red", "-size", "30x50", "xc:blue", "-size", "20x20", "xc:lime"});
}

TEST_F(FurtherInputs, TiffPagesEachBecomeAPictureOrAllStayInOneTiff) {
    MakeThreePageTiff(dir_.file("scan.tif"));
    const TPictureSize pages = ReadTiffPages(dir_.file("scan.tif"));
    ASSERT_TRUE(pages.known);
    EXPECT_EQ(pages.frames, 3u);
    EXPECT_EQ(pages.frameWidth, 60u);
    EXPECT_EQ(pages.frameHeight, 50u);

    const std::vector<std::pair<int, int>> sizes{{60, 40}, {30, 50}, {20, 20}};
    for (const std::string& out : test::OutputFormatNames()) {
        SCOPED_TRACE(out);
        fs::create_directory(dir_.file(out));
        ConvertSettings settings = Settings(out);
        settings.SavePath = dir_.file(out);
        const TConversionResult result = ConvertImage(settings, dir_.file("scan.tif"), "TIFF", 0, "");
        ASSERT_TRUE(result) << result.detail;
        const std::vector<std::string> made = FolderEntries(dir_.file(out));
        if (out == "TIFF" || out == "GIF") {
            // One file of every page: the pages as they are, or frames of an animation.
            ASSERT_EQ(made, std::vector<std::string>{"scan." + Extension(out)});
            EXPECT_EQ(Probe(dir_.file(out + "/" + made[0])).frames, 3);
            continue;
        }
        ASSERT_EQ(made, (std::vector<std::string>{"scan-001." + Extension(out), "scan-002." + Extension(out),
                                                  "scan-003." + Extension(out)}));
        for (std::size_t i = 0; i < made.size(); ++i) {
            const test::ImageProbe image = Probe(dir_.file(out + "/" + made[i]));
            EXPECT_EQ(image.format, IdentifiedAs(out));
            EXPECT_EQ(image.frames, 1);
            EXPECT_EQ(image.width, sizes[i].first) << made[i];
            EXPECT_EQ(image.height, sizes[i].second) << made[i];
        }
        EXPECT_TRUE(IsBlue(PixelAt(dir_.file(out + "/scan-002." + Extension(out)), 15, 25)));
    }
}

TEST_F(FurtherInputs, TiffPagesHoldThePictureLimits) {
    // A page claiming a size ImageMagick refuses fails before any tool, and nothing is left: two
    // directories, of 1 x 1 and of 900000 x 900000 pixels.
    MakeThreePageTiff(dir_.file("scan.tif"));
    std::string tiff = std::string("II*\0", 4);
    const auto le = [&](unsigned long long value, int bytesCount) {
        for (int i = 0; i < bytesCount; ++i) tiff += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    le(8, 4);
    const auto directory = [&](unsigned long long width, unsigned long long height, unsigned long long next) {
        le(2, 2);
        le(256, 2), le(4, 2), le(1, 4), le(width, 4);
        le(257, 2), le(4, 2), le(1, 4), le(height, 4);
        le(next, 4);
    };
    directory(1, 1, 8 + 30);
    directory(900000, 900000, 0);
    test::WriteFile(dir_.file("claims.tif"), tiff);
    const TPictureSize claimed = ReadTiffPages(dir_.file("claims.tif"));
    ASSERT_TRUE(claimed.known);
    EXPECT_EQ(claimed.frames, 2u);
    EXPECT_EQ(ConvertImage(Settings("PNG"), dir_.file("claims.tif"), "TIFF", 0, "").failure,
              TFailure::TooLarge);
    EXPECT_FALSE(fs::exists(dir_.file("claims-001.png")));

    // A directory chain that loops is no count at all.
    std::string loop = tiff;
    loop.replace(8 + 2 + 24, 4, std::string("\x08\0\0\0", 4));
    test::WriteFile(dir_.file("loop.tif"), loop);
    EXPECT_FALSE(ReadTiffPages(dir_.file("loop.tif")).known);

    // Every page into one TIFF needs the memory of all of them; a page at a time, the biggest one.
    const unsigned long long onePage = ConversionMemoryNeed(Settings("PNG"), dir_.file("scan.tif"), "TIFF");
    const unsigned long long allPages = ConversionMemoryNeed(Settings("TIFF"), dir_.file("scan.tif"), "TIFF");
    EXPECT_GT(onePage, 0u);
    EXPECT_GT(allPages, onePage);
    // A WEBP, which merges an animation's frames, takes a TIFF's pages one by one.
    EXPECT_EQ(ConversionMemoryNeed(Settings("WEBP"), dir_.file("scan.tif"), "TIFF"), onePage);
}

TEST_F(FurtherInputs, AnAnimationToOnePictureSaysItKeptTheFirstFrame) {
    test::MakeAnimatedGif(dir_.file("spin.gif"), 16, 16, 4);
    const TConversionResult toPng = ConvertImage(Settings("PNG"), dir_.file("spin.gif"), "GIF", 0, "");
    ASSERT_TRUE(toPng);
    EXPECT_EQ(toPng.firstFrameOf, 4u);
    EXPECT_EQ(Probe(dir_.file("spin.png")).frames, 1);
    const TConversionResult toGif = ConvertImage(Settings("WEBP"), dir_.file("spin.gif"), "GIF", 0, "");
    ASSERT_TRUE(toGif);
    EXPECT_EQ(toGif.firstFrameOf, 0u);
    test::MakePng(dir_.file("still.png"), 8, 8);
    EXPECT_EQ(ConvertImage(Settings("JPG"), dir_.file("still.png"), "PNG", 0, "").firstFrameOf, 0u);
}

}  // namespace
}  // namespace ornifex
