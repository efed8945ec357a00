#include <gtest/gtest.h>

#include "appcore/AppliedChoices.h"

namespace ornifex {
namespace {

std::string English(const std::string& key) {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"원래 크기", "original size"},
        {"너비 %s px", "width %s px"},
        {"품질 %s", "quality %s"},
        {"메타데이터 유지", "metadata kept"},
        {"메타데이터 지움", "metadata removed"}};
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

}  // namespace
}  // namespace ornifex
