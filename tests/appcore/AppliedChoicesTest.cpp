#include <gtest/gtest.h>

#include <functional>

#include "appcore/AppliedChoices.h"

namespace ornifex {
namespace {

std::string English(const std::string& key) {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"원래 크기", "original size"},
        {"너비 %s px", "width %s px"},
        {"품질 %s", "quality %s"},
        {"메타데이터 유지", "metadata kept"},
        {"메타데이터 지움", "metadata removed"},
        {"높이 %s px", "height %s px"},
        {"%s px 안에", "within %s px"},
        {"긴 변 %s px", "long edge %s px"},
        {"비율 %s%", "scale %s%"},
        {"키우지 않음", "not enlarged"},
        {"문서 %s dpi", "documents %s dpi"},
        {"이름 %s", "names %s"},
        {"있는 이름은 건너뜀", "taken names skipped"},
        {"있던 파일은 휴지통으로", "replaced files to the trash"},
        {"원본은 휴지통으로", "originals to the trash"},
        {"날짜 유지", "dates kept"}};
    for (const auto& [k, v] : table)
        if (k == key) return v;
    return "untranslated " + key;
}

struct Case {
    const char* format;
    bool useWidth;
    int width;
    int quality;
    bool strip;
    const char* text;
};

class AppliedChoicesTest : public testing::TestWithParam<Case> {};

TEST_P(AppliedChoicesTest, NamesWhatChangesThePictures) {
    const Case& c = GetParam();
    ConvertSettings options;
    options.UseWidth = c.useWidth;
    options.Width = c.width;
    options.Quality = c.quality;
    options.StripMetadata = c.strip;
    EXPECT_EQ(AppliedChoicesText(*FindOutputFormat(c.format), options, English), c.text);
}

// The quality only where the encoder is lossy, the metadata only where the format holds any.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppliedChoicesTest,
    testing::Values(Case{"png", false, 540, 75, false, "PNG, original size, metadata kept"},
                    Case{"JPG", true, 540, 80, true, "JPG, width 540 px, quality 80, metadata removed"},
                    Case{"webp", false, 540, 100, false, "WEBP, original size, quality 100, metadata kept"},
                    Case{"GIF", true, 64, 75, true, "GIF, width 64 px"},
                    Case{"tiff", true, 1200, 40, false, "TIFF, width 1200 px, metadata kept"}));

// The other sizes, and the output choices that differ from a batch's usual: only those are named.
TEST(AppliedOutputChoices, NameTheSizeModeAndWhatDiffersFromTheUsual) {
    struct OutputCase {
        std::function<void(ConvertSettings&)> set;
        const char* text;
    };
    const OutputCase cases[] = {
        {[](ConvertSettings& o) { o.SizeMode = TSizeMode::Height, o.BoxHeight = 480; },
         "PNG, height 480 px, metadata kept"},
        {[](ConvertSettings& o) {
             o.SizeMode = TSizeMode::Fit, o.BoxWidth = 800, o.BoxHeight = 600, o.NoEnlarge = true;
         },
         "PNG, within 800×600 px, not enlarged, metadata kept"},
        {[](ConvertSettings& o) { o.SizeMode = TSizeMode::LongEdge, o.LongEdge = 1600; },
         "PNG, long edge 1600 px, metadata kept"},
        {[](ConvertSettings& o) { o.SizeMode = TSizeMode::Scale, o.Scale = 50; },
         "PNG, scale 50%, metadata kept"},
        // Not enlarging an original size changes nothing, so it is not said.
        {[](ConvertSettings& o) { o.NoEnlarge = true, o.Dpi = 150; },
         "PNG, original size, metadata kept, documents 150 dpi"},
        {[](ConvertSettings& o) {
             o.NamePattern = "{date}-{n}", o.IfExists = TNameClash::Skip, o.KeepDate = true;
         },
         "PNG, original size, metadata kept, names {date}-{n}, taken names skipped, dates kept"},
        {[](ConvertSettings& o) { o.IfExists = TNameClash::Replace, o.ReplaceOriginals = true; },
         "PNG, original size, metadata kept, replaced files to the trash, originals to the trash"},
    };
    for (const OutputCase& c : cases) {
        ConvertSettings options;
        c.set(options);
        EXPECT_EQ(AppliedChoicesText(*FindOutputFormat("png"), options, English), c.text);
    }
}

}  // namespace
}  // namespace ornifex
