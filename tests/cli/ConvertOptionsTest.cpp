#include <gtest/gtest.h>

#include "cli/ConvertOptions.h"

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
    EXPECT_TRUE(ParseConvertOptions({"--help"}).Options.Help);
    EXPECT_TRUE(ParseConvertOptions({"-h"}).Ok);
    EXPECT_TRUE(ParseConvertOptions({"--version"}).Options.Version);
}

TEST(ConvertOptions, UsageErrorsSayWhatIsWrongInOneLine) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"a.jpg"}, "the output format is missing (-f jpg, png, gif, webp or tiff)"},
        {{"-f", "bmp", "a.jpg"}, "unknown format 'bmp' (jpg, png, gif, webp or tiff)"},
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
    };
    for (const auto& [args, error] : cases) {
        const TParsedOptions parsed = ParseConvertOptions(args);
        EXPECT_FALSE(parsed.Ok) << error;
        EXPECT_EQ(parsed.Error, error);
        EXPECT_EQ(parsed.Error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace ornifex
