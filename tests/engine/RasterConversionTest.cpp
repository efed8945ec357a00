// Converting real images with the real ImageMagick and cjpeg.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>

#include "engine/FileFormat.h"
#include "engine/ProcessRunner.h"
#include "engine/RasterConversion.h"
#include "engine/RunFolder.h"
#include "tests/engine/support/Images.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using test::Extension;
using test::FolderEntries;
using test::IdentifiedAs;
using test::Probe;
using test::Settings;

struct InputKind {
    std::string format;  // as detection names it
    std::string file;
    void (*make)(const std::string&);
    int frames;
};

void PrintTo(const InputKind& k, std::ostream* os) { *os << k.file; }

const InputKind kInputs[] = {
    {"JPG", "photo.jpg", [](const std::string& p) { test::MakeJpg(p, 64, 48); }, 1},
    {"PNG", "picture.png", [](const std::string& p) { test::MakePng(p, 64, 48); }, 1},
    {"GIF", "anim.gif", [](const std::string& p) { test::MakeAnimatedGif(p, 64, 48, 3); }, 3},
    {"SVG", "logo.svg", [](const std::string& p) { test::MakeSvg(p, 64, 48); }, 1},
};

class EveryInputToEveryOutput : public test::ConversionSandbox,
                                public ::testing::WithParamInterface<std::tuple<InputKind, std::string>> {};

TEST_P(EveryInputToEveryOutput, GivesAnImageOfThatFormat) {
    const auto& [input, out] = GetParam();
    const std::string source = dir_.file(input.file);
    input.make(source);
    const std::string expected = dir_.file(fs::path(input.file).stem().string() + "." + Extension(out));

    ASSERT_TRUE(ConvertImage(Settings(out), source, input.format, 0, ""));
    const test::ImageProbe image = Probe(expected);
    EXPECT_EQ(image.format, IdentifiedAs(out));
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 48);
    // Only GIF and WEBP outputs keep every frame.
    const bool keepsFrames = out == "GIF" || out == "WEBP";
    EXPECT_EQ(image.frames, keepsFrames ? input.frames : 1);
    EXPECT_EQ(FolderEntries(dir_.str()).size(), 2u) << "only the source and its output";
}

INSTANTIATE_TEST_SUITE_P(Matrix, EveryInputToEveryOutput,
                         ::testing::Combine(::testing::ValuesIn(kInputs),
                                            ::testing::ValuesIn(test::OutputFormatNames())),
                         [](const auto& test) {
                             return std::get<0>(test.param).format + "To" + std::get<1>(test.param);
                         });

class RasterConversion : public test::ConversionSandbox {};

TEST_F(RasterConversion, ScalesToTheWidthOnBothRoutes) {
    test::MakePng(dir_.file("wide.png"), 64, 48);
    test::MakeSvg(dir_.file("logo.svg"), 64, 48);
    for (const char* out : {"PNG", "JPG"}) {
        ConvertSettings s = Settings(out);
        s.UseWidth = true;
        s.Width = 32;
        const std::string output = GetOutputName(s, dir_.file("wide.png"), out);
        ASSERT_TRUE(ConvertImage(s, dir_.file("wide.png"), "PNG", 25, "")) << out;
        EXPECT_EQ(Probe(output).width, 32) << out;
        // An SVG is rendered at the width's density, not enlarged from a small rendering.
        s.Width = 128;
        ASSERT_TRUE(ConvertImage(s, dir_.file("logo.svg"), "SVG", 0, "")) << out;
        const test::ImageProbe svg = Probe(dir_.file(std::string("logo.") + Extension(out)));
        EXPECT_EQ(svg.width, 128) << out;
        EXPECT_EQ(svg.height, 96) << out;
    }
    ConvertSettings half = Settings("TIFF");
    ASSERT_TRUE(ConvertImage(half, dir_.file("wide.png"), "PNG", 25, ""));
    EXPECT_EQ(Probe(dir_.file("wide.tiff")).width, 16);
}

TEST_F(RasterConversion, JpegQualityReachesTheEncoder) {
    test::MakePng(dir_.file("q.png"), 64, 48);
    for (int quality : {40, 95}) {
        ConvertSettings s = Settings("JPG");
        s.Quality = quality;
        ASSERT_TRUE(ConvertImage(s, dir_.file("q.png"), "PNG", 0, ""));
        const std::string output = dir_.file("q.jpg");
        EXPECT_EQ(test::RunProgram({test::kIdentify, "-format", "%Q", output}), std::to_string(quality));
        fs::remove(output);
    }
}

TEST_F(RasterConversion, NeverOverwritesAndNamesOutputsFromTheNamePath) {
    const std::string source = dir_.file("cat.png");
    test::MakePng(source, 64, 48);
    const std::string before = test::ReadFile(source);
    ASSERT_TRUE(ConvertImage(Settings("PNG"), source, "PNG", 0, ""));
    ASSERT_TRUE(ConvertImage(Settings("PNG"), source, "PNG", 0, ""));
    EXPECT_EQ(test::ReadFile(source), before);
    EXPECT_EQ(Probe(dir_.file("cat (1).png")).format, "PNG");
    EXPECT_EQ(Probe(dir_.file("cat (2).png")).format, "PNG");

    // The source path is read; the name path only names the output, here in another folder.
    fs::create_directory(dir_.file("out"));
    ConvertSettings s = Settings("WEBP");
    s.SavePath = dir_.file("out");
    ASSERT_TRUE(ConvertImage(s, "/nowhere/page-001.bmp", "BMP", 0, source));
    EXPECT_EQ(Probe(dir_.file("out/page-001.webp")).format, "WEBP");
}

TEST_F(RasterConversion, ResolvesRelativeNamesBeforeTheToolsSeeThem) {
    test::MakePng(dir_.file("gif:rel.png"), 64, 48);
    const fs::path old = fs::current_path();
    fs::current_path(dir_.path());
    // The tools run in their own folder; "gif:" must not be taken for a coder.
    const bool converted = static_cast<bool>(ConvertImage(Settings("TIFF"), "gif:rel.png", "PNG", 0, ""));
    fs::current_path(old);
    ASSERT_TRUE(converted);
    EXPECT_EQ(Probe(dir_.file("gif:rel.tiff")).format, "TIFF");
}

// A file name never changes what the tools do. Decoys are the files a misread name would hit.
struct HazardName {
    std::string label;
    std::string file;
    std::vector<std::string> decoys;
};

void PrintTo(const HazardName& n, std::ostream* os) { *os << n.label; }

class HazardousNames : public test::ConversionSandbox,
                       public ::testing::WithParamInterface<std::tuple<HazardName, const char*>> {};

TEST_P(HazardousNames, ConvertExactlyThatFile) {
    const auto& [name, out] = GetParam();
    const std::string source = dir_.file(name.file);
    test::MakePng(source, 64, 48);
    std::map<std::string, std::string> decoys;
    for (const std::string& decoy : name.decoys) {
        test::MakePng(dir_.file(decoy), 32, 24);
        decoys[decoy] = test::ReadFile(dir_.file(decoy));
    }
    std::vector<std::string> expectedEntries = FolderEntries(dir_.str());
    const std::string output = GetOutputName(Settings(out), source, out);

    ASSERT_TRUE(ConvertImage(Settings(out), source, "PNG", 0, ""));
    const test::ImageProbe image = Probe(output);
    EXPECT_EQ(image.format, IdentifiedAs(out));
    EXPECT_EQ(image.width, 64) << "read a decoy";
    for (const auto& [decoy, bytes] : decoys) EXPECT_EQ(test::ReadFile(dir_.file(decoy)), bytes) << decoy;
    expectedEntries.push_back(output.substr(dir_.str().size() + 1));
    std::sort(expectedEntries.begin(), expectedEntries.end());
    EXPECT_EQ(FolderEntries(dir_.str()), expectedEntries);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HazardousNames,
    ::testing::Combine(
        ::testing::Values(HazardName{"FrameTemplate", "a%d.png", {"a0.png", "a0.gif", "a0.jpg"}},
                          HazardName{"Percent", "50%.png", {}},
                          HazardName{"DoublePercent", "x%%y.png", {"x%y.png", "x%y.gif", "x%y.jpg"}},
                          HazardName{"HexTemplate", "c%x.png", {"c0.png", "c0.gif", "c0.jpg"}},
                          HazardName{"Quote", "say \"cheese\".png", {"say cheese.png"}},
                          HazardName{"Backslash", "back\\slash.png", {}},
                          HazardName{"TrailingBackslash", "trail\\", {"trail"}},
                          HazardName{"QuoteAfterBackslashes", "a\\\\\"b.png", {}},
                          // Wildcards: ImageMagick would read, and write over, the files they match.
                          HazardName{"Brackets", "br[1].png", {"br.png", "br1.png", "br1.gif", "br1.jpg"}},
                          HazardName{"Star", "st*r.png", {"stXr.png", "stXr.gif", "stXr.jpg"}},
                          HazardName{"Question", "q?.png", {"qa.png", "qa.gif", "qa.jpg"}},
                          HazardName{"Braces", "{b,c}.png", {"b.png", "c.gif", "c.jpg"}},
                          HazardName{"WildcardAndTemplate", "m%d*.png", {"m0x.png", "m0x.gif", "m0.jpg"}},
                          HazardName{"FileList", "@list.png", {"list.png"}},
                          HazardName{"Colon", "png:co:lon.png", {}},
                          HazardName{"Blanks", "two  blanks .png", {}},
                          HazardName{"LeadingDash", "-dash.png", {}}),
        ::testing::Values("PNG", "GIF", "JPG")),
    [](const auto& test) { return std::get<0>(test.param).label + "To" + std::get<1>(test.param); });

// Inputs that cannot be converted end as a false result with nothing left behind.
struct BadInput {
    std::string label;
    void (*make)(const std::string& path);
};

void PrintTo(const BadInput& b, std::ostream* os) { *os << b.label; }

class BadInputs : public test::ConversionSandbox,
                  public ::testing::WithParamInterface<std::tuple<BadInput, const char*>> {};

TEST_P(BadInputs, FailWithoutLeavingFiles) {
    const auto& [bad, out] = GetParam();
    const std::string source = dir_.file("bad.png");
    bad.make(source);
    const auto before = FolderEntries(dir_.str());
    EXPECT_FALSE(ConvertImage(Settings(out), source, "PNG", 0, ""));
    EXPECT_EQ(FolderEntries(dir_.str()), before);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputs,
                         ::testing::Combine(::testing::Values(BadInput{"ZeroBytes",
                                                                       [](const std::string& p) {
                                                                           test::WriteFile(p, "");
                                                                       }},
                                                              BadInput{"TruncatedPng",
                                                                       [](const std::string& p) {
                                                                           test::MakePng(p, 64, 48);
                                                                           test::WriteFile(
                                                                               p, test::ReadFile(p).substr(
                                                                                      0, 200));
                                                                       }},
                                                              // ImageMagick fills the missing rows and warns:
                                                              // a damaged picture is no success.
                                                              BadInput{"TruncatedJpeg",
                                                                       [](const std::string& p) {
                                                                           test::MakeImage(
                                                                               p, {"-size", "256x192",
                                                                                   "plasma:fractal",
                                                                                   "-quality", "95"});
                                                                           const std::string bytes =
                                                                               test::ReadFile(p);
                                                                           test::WriteFile(
                                                                               p, bytes.substr(
                                                                                      0, bytes.size() / 2));
                                                                       }},
                                                              BadInput{"CorruptPng",
                                                                       [](const std::string& p) {
                                                                           test::WriteFile(
                                                                               p,
                                                                               std::string(
                                                                                   "\x89PNG\r\n\x1a\n", 8) +
                                                                                   std::string(500, '\x5a'));
                                                                       }},
                                                              BadInput{
                                                                  "Folder",
                                                                  [](const std::string&
                                                                         p) { fs::create_directory(p); }},
                                                              BadInput{
                                                                  "LinkLoop",
                                                                  [](const std::string&
                                                                         p) { fs::create_symlink(p, p); }},
                                                              BadInput{"Missing", [](const std::string&) {}}),
                                            ::testing::Values("PNG", "JPG", "GIF", "WEBP")),
                         [](const auto& test) {
                             return std::get<0>(test.param).label + "To" + std::get<1>(test.param);
                         });

TEST_F(RasterConversion, FailureKeepsABrokenLinkThatStoodAtTheOutputName) {
    // A link whose target is missing does not take the name; a failed run must not remove it.
    test::WriteFile(dir_.file("x.png"), "not an image at all, though named like one");
    for (const char* out : {"GIF", "JPG"}) {
        const std::string link = dir_.file(std::string("x.") + Extension(out));
        fs::create_symlink(dir_.file("gone"), link);
        EXPECT_FALSE(ConvertImage(Settings(out), dir_.file("x.png"), "PNG", 0, "")) << out;
        EXPECT_TRUE(fs::is_symlink(link)) << out;
    }
    EXPECT_FALSE(fs::exists(dir_.file("gone")));
}

TEST_F(RasterConversion, UnreadableFileFails) {
    const std::string source = dir_.file("locked.png");
    test::MakePng(source, 64, 48);
    chmod(source.c_str(), 0);
    // The child may be another user: let it into the sandbox, but not into the file, and give it a
    // cache folder of its own (one it may write but does not own is not used).
    chmod(dir_.str().c_str(), 0777);
    const test::TempDir childCache;
    if (geteuid() == 0) {
        ASSERT_EQ(chown(childCache.str().c_str(), 65534, 65534), 0);
    }
    const test::ScopedEnv childEnv("XDG_CACHE_HOME", childCache.str());
    const int status = test::InChildWithoutRoot([&] {
        const bool failed = !ConvertImage(Settings("PNG"), source, "PNG", 0, "") &&
                            !ConvertImage(Settings("JPG"), source, "PNG", 0, "");
        RemoveRunFolders();  // as the program does at its end
        return failed;
    });
    ASSERT_NE(status, 2) << "could not give up root";
    EXPECT_EQ(status, 0) << "an unreadable file converted";
    EXPECT_EQ(FolderEntries(dir_.str()), std::vector<std::string>{"locked.png"});
}

TEST_F(RasterConversion, ToolEndedByTheTimeLimitFailsWithoutOutput) {
    // ImageMagick waits for ever on a pipe that nobody writes.
    const std::string source = dir_.file("stuck.png");
    ASSERT_EQ(mkfifo(source.c_str(), 0600), 0);
    SetToolTimeLimitForTesting(std::chrono::milliseconds(300));
    for (const char* out : {"PNG", "JPG"})
        EXPECT_FALSE(ConvertImage(Settings(out), source, "PNG", 0, "")) << out;
    SetToolTimeLimitForTesting(std::chrono::milliseconds(0));
    EXPECT_EQ(FolderEntries(dir_.str()), std::vector<std::string>{"stuck.png"});
}

TEST_F(RasterConversion, AFileNamedForAFormatIsReadOnlyAsThatFormat) {
    // SVG markup named .png that would pull in another local picture by its absolute path.
    test::MakePng(dir_.file("secret.png"), 20, 20);
    const std::string markup =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"40\" height=\"40\"><image width=\"40\" height=\"40\" xlink:href=\"" +
        dir_.file("secret.png") + "\"/></svg>\n";
    test::WriteFile(dir_.file("disguised.png"), markup);
    ASSERT_EQ(DetectFileFormat(dir_.file("disguised.png")), "PNG") << "named by its extension";
    for (const char* out : {"PNG", "JPG"}) {
        const TConversionResult result =
            ConvertImage(Settings(out), dir_.file("disguised.png"), "PNG", 0, "");
        EXPECT_FALSE(result) << out;
        EXPECT_NE(result.detail.find("improper image header"), std::string::npos) << result.detail;
    }
    // Formats known by their extension alone are read as before.
    test::WriteFile(dir_.file("drawing.svg"), markup);
    test::MakeImage(dir_.file("picture.tga"), {"-size", "30x20", "xc:navy"});
    EXPECT_TRUE(ConvertImage(Settings("PNG"), dir_.file("drawing.svg"), "SVG", 0, ""));
    EXPECT_TRUE(ConvertImage(Settings("PNG"), dir_.file("picture.tga"), "TGA", 0, ""));
    EXPECT_EQ(Probe(dir_.file("picture.png")).width, 30);
    EXPECT_EQ(FolderEntries(dir_.str()),
              (std::vector<std::string>{"disguised.png", "drawing.png", "drawing.svg", "picture.png",
                                        "picture.tga", "secret.png"}));
}

}  // namespace
}  // namespace ornifex
