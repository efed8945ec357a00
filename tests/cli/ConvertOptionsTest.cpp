#include <gtest/gtest.h>

#include "cli/ConvertOptions.h"
#include "engine/OutputSupport.h"

namespace ornifex {
namespace {

struct Good {
    std::vector<std::string> args;
    TConvertOptions expected;
};

TConvertOptions Expect(const std::string& format, std::vector<std::string> paths) {
    TConvertOptions options;
    options.Format = FindOutputFormat(format);
    options.Paths = std::move(paths);
    return options;
}

TEST(ConvertOptions, ReadsEveryOptionInEachOfItsForms) {
    std::vector<Good> cases;
    cases.push_back({{"-f", "png", "a.jpg"}, Expect("PNG", {"a.jpg"})});
    cases.push_back({{"--format=WebP", "a.jpg", "b"}, Expect("WEBP", {"a.jpg", "b"})});
    cases.push_back({{"-fTiff", "--", "-odd.png", "--json"}, Expect("TIFF", {"-odd.png", "--json"})});
    cases.push_back({{"x.png", "--format", "gif", "-"}, Expect("GIF", {"x.png", "-"})});
    cases.push_back({{"-f", "jpeg", "a"}, Expect("JPG", {"a"})});
    cases.push_back({{"-f", "Tif", "a"}, Expect("TIFF", {"a"})});
    cases.push_back({{"-f", "Avif", "a"}, Expect("AVIF", {"a"})});
    cases.push_back({{"-f", "heif", "a"}, Expect("HEIC", {"a"})});
    cases.push_back({{"-fjXl", "a"}, Expect("JXL", {"a"})});
    {
        TConvertOptions all = Expect("JPG", {"in"});
        all.Output = "out dir";
        all.KeepFolders = true;
        all.Width = 800;
        all.Quality = 90;
        all.Jobs = 3;
        all.Json = true;
        all.StripMetadata = true;
        cases.push_back({{"-o", "out dir", "--keep-folders", "-w", "800", "-q90", "--jobs=3", "--json",
                          "--strip-metadata", "-f", "jpg", "in"},
                         all});
    }
    for (const Good& c : cases) {
        const TParsedOptions parsed = ParseConvertOptions(c.args);
        ASSERT_TRUE(parsed.Ok) << parsed.Error;
        const TConvertOptions& o = parsed.Options;
        EXPECT_EQ(o.Format, c.expected.Format);
        EXPECT_EQ(o.Paths, c.expected.Paths);
        EXPECT_EQ(o.Output, c.expected.Output);
        EXPECT_EQ(o.KeepFolders, c.expected.KeepFolders);
        EXPECT_EQ(o.Width, c.expected.Width);
        EXPECT_EQ(o.Quality, c.expected.Quality);
        EXPECT_EQ(o.Jobs, c.expected.Jobs);
        EXPECT_EQ(o.Json, c.expected.Json);
        EXPECT_EQ(o.StripMetadata, c.expected.StripMetadata);
    }
    {
        const TParsedOptions listed =
            ParseConvertOptions({"-f", "png", "--files-from", "-", "-0", "--dry-run", "-v", "--keep-date"});
        ASSERT_TRUE(listed.Ok) << listed.Error;
        EXPECT_EQ(listed.Options.FilesFrom, "-");
        EXPECT_TRUE(listed.Options.NullSeparated && listed.Options.DryRun && listed.Options.Verbose);
        EXPECT_TRUE(SettingsOf(listed.Options).KeepDate);
        EXPECT_TRUE(ParseConvertOptions({"-f", "png", "--quiet", "a"}).Options.Quiet);
    }
    EXPECT_EQ(ListedPaths(std::string("a\nb c\r\n\n-d", 10), false),
              (std::vector<std::string>{"a", "b c", "-d"}));
    EXPECT_EQ(ListedPaths(std::string("a\nb\0\0c\0", 7), true), (std::vector<std::string>{"a\nb", "c"}));
    EXPECT_TRUE(ParseConvertOptions({"--help"}).Options.Help);
    EXPECT_TRUE(ParseConvertOptions({"-h"}).Ok);
    EXPECT_TRUE(ParseConvertOptions({"--version"}).Options.Version);
}

TEST(ConvertOptions, EachSizeReachesTheSettings) {
    struct {
        std::vector<std::string> args;
        TSizeMode mode;
        int boxWidth, boxHeight, longEdge, scale;
    } const cases[] = {
        {{}, TSizeMode::None, 0, 0, 0, 0},
        {{"--height", "480"}, TSizeMode::Height, 0, 480, 0, 0},
        {{"--fit=800x600"}, TSizeMode::Fit, 800, 600, 0, 0},
        {{"--long-edge", "1200"}, TSizeMode::LongEdge, 0, 0, 1200, 0},
        {{"--scale", "50"}, TSizeMode::Scale, 0, 0, 0, 50},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"-f", "png", "a"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const TParsedOptions parsed = ParseConvertOptions(args);
        ASSERT_TRUE(parsed.Ok) << parsed.Error;
        const ConvertSettings s = SettingsOf(parsed.Options);
        EXPECT_FALSE(s.UseWidth);
        EXPECT_EQ(s.SizeMode, c.mode);
        EXPECT_EQ(s.BoxWidth, c.boxWidth);
        EXPECT_EQ(s.BoxHeight, c.boxHeight);
        EXPECT_EQ(s.LongEdge, c.longEdge);
        EXPECT_EQ(s.Scale, c.scale);
        EXPECT_FALSE(s.NoEnlarge);
        EXPECT_EQ(s.Dpi, 96);
    }
    const ConvertSettings width = SettingsOf(
        ParseConvertOptions({"-f", "png", "-w", "640", "--no-enlarge", "--dpi", "150", "a"}).Options);
    EXPECT_TRUE(width.UseWidth);
    EXPECT_EQ(width.Width, 640);
    EXPECT_EQ(width.SizeMode, TSizeMode::None);
    EXPECT_TRUE(width.NoEnlarge);
    EXPECT_EQ(width.Dpi, 150);
}

TEST(ConvertOptions, UsageErrorsSayWhatIsWrongInOneLine) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"a.jpg"}, "the output format is missing (-f jpg, png, gif, webp, tiff, avif, heic or jxl)"},
        {{"-f", "bmp", "a.jpg"}, "unknown format 'bmp' (jpg, png, gif, webp, tiff, avif, heic or jxl)"},
        {{"-f", "png"}, "no files or folders to convert"},
        {{"-f"}, "--format needs a value"},
        {{"--colour", "-f", "png", "a"}, "unknown option '--colour'"},
        {{"-x", "-f", "png", "a"}, "unknown option '-x'"},
        {{"--json=yes", "-f", "png", "a"}, "--json takes no value"},
        {{"-f", "png", "-q", "0", "a"}, "--quality takes a number from 1 to 100, not '0'"},
        {{"-f", "png", "-q", "101", "a"}, "--quality takes a number from 1 to 100, not '101'"},
        {{"-f", "png", "-w", "12px", "a"}, "--width takes a number of pixels from 1 to 100000, not '12px'"},
        {{"-f", "png", "-w", "-5", "a"}, "--width takes a number of pixels from 1 to 100000, not '-5'"},
        {{"-f", "png", "-j", "65", "a"}, "--jobs takes a number from 0 (automatic) to 64, not '65'"},
        {{"-f", "png", "-j", "99999999999", "a"},
         "--jobs takes a number from 0 (automatic) to 64, not '99999999999'"},
        {{"-f", "png", "--keep-folders", "a"}, "--keep-folders needs --output"},
        {{"-f", "png", "--output=", "a"}, "--output needs a folder"},
        {{"-f", "png", "-w", "10", "--fit", "5x5", "a"},
         "give one size: --width, --height, --fit, --long-edge or --scale"},
        {{"-f", "png", "--scale", "50", "--long-edge", "5", "a"},
         "give one size: --width, --height, --fit, --long-edge or --scale"},
        {{"-f", "png", "--fit", "800", "a"},
         "--fit takes a box WIDTHxHEIGHT in pixels (1 to 100000 each), not '800'"},
        {{"-f", "png", "--fit", "0x5", "a"},
         "--fit takes a box WIDTHxHEIGHT in pixels (1 to 100000 each), not '0x5'"},
        {{"-f", "png", "--height", "x", "a"}, "--height takes a number of pixels from 1 to 100000, not 'x'"},
        {{"-f", "png", "-0", "a"}, "-0 needs --files-from"},
        {{"-f", "png", "--if-exists", "overwrite", "a"},
         "--if-exists takes number, skip or replace, not 'overwrite'"},
        {{"-f", "png", "--name", "../{name}", "a"}, "--name cannot hold '/': outputs stay in their folder"},
        {{"-f", "png", "--name=..", "a"}, "--name '..' gives no file name"},
        {{"-f", "png", "--files-from="}, "--files-from needs a file, or - for standard input"},
        {{"-f", "png", "-v", "--quiet", "a"}, "--quiet and --verbose exclude each other"},
        {{"-f", "png", "--scale", "0", "a"}, "--scale takes a percentage from 1 to 1000, not '0'"},
        {{"-f", "png", "--dpi", "600", "a"},
         "--dpi takes a number of dots per inch from 10 to 384, not '600'"},
    };
    for (const auto& [args, error] : cases) {
        const TParsedOptions parsed = ParseConvertOptions(args);
        EXPECT_FALSE(parsed.Ok) << error;
        EXPECT_EQ(parsed.Error, error);
        EXPECT_EQ(parsed.Error.find('\n'), std::string::npos);
    }
}

TEST(ConvertOptions, AFormatThatCannotBeWrittenHereIsAUsageErrorNamingItsPackage) {
    SetMissingEncodersForTesting({"JXL", "HEIC"});
    const TParsedOptions jxl = ParseConvertOptions({"-f", "JXL", "a.png"});
    const TParsedOptions heic = ParseConvertOptions({"--format=heic", "a.png"});
    const TParsedOptions avif = ParseConvertOptions({"-f", "avif", "a.png"});
    SetMissingEncodersForTesting({});
    EXPECT_FALSE(jxl.Ok);
    EXPECT_EQ(jxl.Error, "jxl cannot be written here: install libjxl-tools (cjxl)");
    EXPECT_FALSE(heic.Ok);
    EXPECT_EQ(heic.Error, "heic cannot be written here: install libheif-examples (heif-enc)");
    EXPECT_TRUE(avif.Ok) << avif.Error;
}

}  // namespace
}  // namespace ornifex
