// The byte-level text helpers every layer shares.
#include <gtest/gtest.h>

#include <string>

#include "engine/Text.h"

namespace ornifex {
namespace {

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(EqualsIgnoringCase("outline", "OUTLINE"));
    EXPECT_TRUE(EqualsIgnoringCase("Morvane", "mORVANE"));
    EXPECT_FALSE(EqualsIgnoringCase("Outline", "Outlines"));
    EXPECT_FALSE(EqualsIgnoringCase("[", "{"));                // 0x5B and 0x7B differ by the case bit
    EXPECT_FALSE(EqualsIgnoringCase("\xC3\x89", "\xC3\xA9"));  // É and é are not ASCII
    EXPECT_TRUE(EqualsIgnoringCase("", ""));
    EXPECT_TRUE(EqualsIgnoringCase(u"\u00C9t\u00E9", u"\u00C9T\u00E9"));
    EXPECT_FALSE(EqualsIgnoringCase(u"\u00C9t\u00E9", u"\u00E9t\u00E9"));

    EXPECT_EQ(LowerAscii("JPG @[`{ \xC3\x89"), "jpg @[`{ \xC3\x89");
    EXPECT_EQ(UpperAscii("webp @[`{ \xC3\xA9"), "WEBP @[`{ \xC3\xA9");
}

TEST(FillPlaceholder, FillsTheFirstPlaceholderOnce) {
    EXPECT_EQ(FillPlaceholder("Convert to %s", "PNG"), "Convert to PNG");
    EXPECT_EQ(FillPlaceholder("%s 로 변환하기", "%s"), "%s 로 변환하기");
    EXPECT_EQ(FillPlaceholder("%s and %s", "a"), "a and %s");
    EXPECT_EQ(FillPlaceholder("no placeholder", "PNG"), "no placeholder");
}

}  // namespace
}  // namespace ornifex
