// The reply helpers on their own: links no toolkit, so the core stays toolkit-free.
#include <gtest/gtest.h>

#include <string>

#include "service/Strings.h"

namespace ornifex {
namespace {

struct BetweenCase {
    const char* name;
    std::string source, start, end, expected;
};
void PrintTo(const BetweenCase& c, std::ostream* os) { *os << c.name; }

class TextBetweenTest : public testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetweenTest, Cuts) {
    const BetweenCase& c = GetParam();
    EXPECT_EQ(TextBetween(c.source, c.start, c.end), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextBetweenTest,
    testing::Values(
        BetweenCase{"MarkersIgnoreCaseValueKeepsIt", R"({"Update":"X"})", R"("update":")", "\"", "X"},
        BetweenCase{"CapitalKeys", R"({"UPDATE":"https://a/B"})", R"("update":")", "\"", "https://a/B"},
        BetweenCase{"EscapedQuotesStayInside", R"({"text":"say \"hi\" now"})", R"("text":")", "\"",
                    R"(say \"hi\" now)"},
        BetweenCase{"AbsentKey", R"({"notify":"x"})", R"("update":")", "\"", ""},
        BetweenCase{"NoClosingMarker", R"({"update":"abc)", R"("update":")", "\"", ""},
        BetweenCase{"EmptyValue", R"({"update":""})", R"("update":")", "\"", ""},
        BetweenCase{"WhitespaceCounts", R"({"url" : "x"})", R"("url":")", "\"", ""},
        BetweenCase{"FirstOccurrenceWins", R"({"update":"one","update":"two"})", R"("update":")", "\"",
                    "one"},
        BetweenCase{"BraceEndsAtFirstBraceEvenInText", R"({"info":{"text":"a}b","url":"u"}})", R"("info":{)",
                    "}", R"("text":"a)"},
        BetweenCase{"BraceHidesNoEscape", R"({"info":{"text":"\"}"}})", R"("info":{)", "}", R"("text":"\")"},
        // An escaped backslash ends a value and must not swallow the quote after it.
        BetweenCase{"EscapedBackslashBeforeQuote", R"({"update":"C:\\","notify":"n"})", R"("update":")", "\"",
                    R"(C:\\)"},
        BetweenCase{"EscapedBackslashThenEscapedQuote", R"({"t":"a\\\"b","u":"c"})", R"("t":")", "\"",
                    R"(a\\\"b)"},
        // A key written inside another value, with its quotes escaped, is not a key.
        BetweenCase{"EscapedKeyInsideText", R"({"text":"\"update\":\"x\"","update":"real"})", R"("update":")",
                    "\"", "real"},
        BetweenCase{"SingleQuoteEndHidesEscapedSingle", R"(k='it\'s' z)", "k='", "'", R"(it\'s)"},
        BetweenCase{"NonAsciiComparesExactly", "{\"\xC3\xA9t\xC3\xA9\":\"v\"}", "\"\xC3\x89T\xC3\x89\":\"",
                    "\"", ""},
        BetweenCase{"NonAsciiValueUntouched", "{\"update\":\"\xED\x95\x9C\xEA\xB8\x80\"}", R"("UPDATE":")",
                    "\"", "\xED\x95\x9C\xEA\xB8\x80"},
        BetweenCase{"EndRightAfterStart", "<<>>", "<<", ">>", ""},
        BetweenCase{"EmptySource", "", "a", "b", ""}, BetweenCase{"EmptyMarker", "abc", "", "c", ""},
        BetweenCase{"UnbalancedQuote", R"({"update":"x\")", R"("update":")", "\"", ""}),
    [](const testing::TestParamInfo<BetweenCase>& test) { return std::string(test.param.name); });

struct UnescapeCase {
    const char* name;
    std::string value, expected;
};
void PrintTo(const UnescapeCase& c, std::ostream* os) { *os << c.name; }

class JsonUnescapeTest : public testing::TestWithParam<UnescapeCase> {};

TEST_P(JsonUnescapeTest, Resolves) {
    const UnescapeCase& c = GetParam();
    EXPECT_EQ(JsonUnescape(c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonUnescapeTest,
    testing::Values(UnescapeCase{"Plain", "https://x/y", "https://x/y"},
                    UnescapeCase{"LineFeed", R"(a\nb)", "a\nb"},
                    UnescapeCase{"AllSingles", R"(\"\'\/\\\b\f\n\r\t)", "\"'/\\\b\f\n\r\t"},
                    UnescapeCase{"EscapedSlashes", R"(https:\/\/host\/a\/b)", "https://host/a/b"},
                    UnescapeCase{"QuotesInText", R"(say \"hi\" now)", "say \"hi\" now"},
                    UnescapeCase{"UnicodeLower", R"(\u00e9)", "\xC3\xA9"},
                    UnescapeCase{"UnicodeUpper", R"(\u00E9)", "\xC3\xA9"},
                    UnescapeCase{"UnicodeHangul", R"(\uD55C)", "\xED\x95\x9C"},
                    UnescapeCase{"UnicodeAscii", R"(a\u0041b)", "aAb"},
                    UnescapeCase{"SurrogatePairWhole", R"(\uD83D\uDE00)", "\xF0\x9F\x98\x80"},
                    UnescapeCase{"SurrogatePairLowerCase", R"(x\ud83d\ude00y)", "x\xF0\x9F\x98\x80y"},
                    UnescapeCase{"LoneHighSurrogate", R"(a\uD83Db)",
                                 "a\xEF\xBF\xBD"
                                 "b"},
                    UnescapeCase{"HighThenNonSurrogate", R"(\uD83D\u0041)",
                                 "\xEF\xBF\xBD"
                                 "A"},
                    UnescapeCase{"LoneLowSurrogate", R"(\uDE00)", "\xEF\xBF\xBD"},
                    UnescapeCase{"UnknownDropped", R"(a\qb)", "ab"},
                    UnescapeCase{"UnknownNonAsciiDroppedWhole",
                                 "a\\\xC3\xA9"
                                 "b\\\xED\x95\x9C"
                                 "c",
                                 "abc"},
                    UnescapeCase{"CapitalUAndNDropped", R"(\U0041\N)", "0041"},
                    UnescapeCase{"TrailingBackslash", R"(x\)", "x"},
                    UnescapeCase{"ShortUnicodeAtEnd", R"(a\u41)", "aA"},
                    UnescapeCase{"ShortUnicodeBeforeText", R"(\u41zz)", "Azz"},
                    UnescapeCase{"UnicodeWithoutDigits", R"(a\uzz)", "azz"},
                    UnescapeCase{"UnicodeAtVeryEnd", R"(a\u)", "a"},
                    UnescapeCase{"OnlyFourDigitsTaken", R"(\u00410)", "A0"},
                    UnescapeCase{"Nul", R"(\u0000)", std::string(1, '\0')}, UnescapeCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<UnescapeCase>& test) { return std::string(test.param.name); });

// Bad input must cost no more than a pass over it and never read outside it.
TEST(ReplyHelpersBadInput, LargeAndBrokenInputs) {
    std::string big = "{\"notify\":\"";
    big.append(4 * 1024 * 1024, 'a');
    big += "\"";
    EXPECT_EQ(TextBetween(big, "\"notify\":\"", "\"").size(), 4u * 1024 * 1024);

    std::string backslashes(1024 * 1024, '\\');
    EXPECT_EQ(TextBetween("{\"update\":\"" + backslashes + "\"}", "\"update\":\"", "\"").size(),
              backslashes.size());
    EXPECT_EQ(JsonUnescape(backslashes).size(), backslashes.size() / 2);
    EXPECT_EQ(JsonUnescape(std::string(99999, '\\') + "u"), std::string(49999, '\\'));

    const std::string junk = "\xFF\xFE\x80\"update\":\"\xC3\"}";
    EXPECT_EQ(TextBetween(junk, "\"update\":\"", "\""), "\xC3");

    std::string keys = "{";
    for (int i = 0; i < 5000; ++i) keys += "\"k" + std::to_string(i) + "\":\"v\",";
    keys += "\"update\":\"last\"}";
    EXPECT_EQ(TextBetween(keys, "\"update\":\"", "\""), "last");
}

}  // namespace
}  // namespace ornifex
