#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ToolCommandLine.h"

namespace ornifex {
namespace {

using ::testing::ElementsAreArray;

struct QuoteCase {
    std::string path;
    std::string quoted;
};

class QuoteArgTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteArgTest, QuotesAndSplitsBackToThePath) {
    const QuoteCase& c = GetParam();
    EXPECT_EQ(QuoteArg(c.path), c.quoted);
    EXPECT_THAT(SplitArguments(QuoteArg(c.path)), ElementsAreArray({c.path}));
    // Inside a longer parameter string it stays exactly one argument.
    EXPECT_THAT(SplitArguments("-x " + QuoteArg(c.path) + " -y"),
                ElementsAreArray({"-x", c.path.c_str(), "-y"}));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, QuoteArgTest,
    ::testing::Values(
        // Ordinary names keep the plain form, whatever else they hold.
        QuoteCase{"/home/u/cat.png", "\"/home/u/cat.png\""}, QuoteCase{"/a b/c d.png", "\"/a b/c d.png\""},
        QuoteCase{"/t\tab/50%.pdf", "\"/t\tab/50%.pdf\""},
        QuoteCase{"/x/a\\b[0]:c.png", "\"/x/a\\b[0]:c.png\""}, QuoteCase{"", "\"\""},
        // A quote or trailing backslashes need the escapes.
        QuoteCase{"/x/a\"b.png", "\"/x/a\\\"b.png\""}, QuoteCase{"/x/a\\\"b", "\"/x/a\\\\\\\"b\""},
        QuoteCase{"/x/end\\", "\"/x/end\\\\\""}, QuoteCase{"/x/end\\\\", "\"/x/end\\\\\\\\\""},
        QuoteCase{"\"", "\"\\\"\""}, QuoteCase{"\"\"", "\"\\\"\\\"\""}, QuoteCase{"a\\b\"", "\"a\\b\\\"\""},
        QuoteCase{"/x/\" -quality 1 \"y", "\"/x/\\\" -quality 1 \\\"y\""}));

TEST(EscapePercentTest, DoublesEveryPercent) {
    EXPECT_EQ(EscapePercent("/x/50%.pdf"), "/x/50%%.pdf");
    EXPECT_EQ(EscapePercent("a%d%%b"), "a%%d%%%%b");
    EXPECT_EQ(EscapePercent("/plain/name.png"), "/plain/name.png");
}

TEST(BuildCommandLineTest, QuotesTheToolAndAddsParamsAfterOneBlank) {
    EXPECT_EQ(BuildCommandLine("/opt/o/vendor/magick", ""), "\"/opt/o/vendor/magick\"");
    EXPECT_EQ(BuildCommandLine("/opt/o/vendor/magick", "\"a.png\" b.jpg"),
              "\"/opt/o/vendor/magick\" \"a.png\" b.jpg");
    EXPECT_EQ(BuildCommandLine("/t", " x"), "\"/t\"  x");
}

struct SplitCase {
    std::string line;
    std::vector<std::string> argv;
};

class SplitArgumentsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitArgumentsTest, FollowsTheRuntimeRules) {
    EXPECT_THAT(SplitArguments(GetParam().line), ElementsAreArray(GetParam().argv)) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, SplitArgumentsTest,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{" \t ", {}}, SplitCase{"a b\tc", {"a", "b", "c"}},
        SplitCase{"  a   b  ", {"a", "b"}}, SplitCase{"a\nb", {"a\nb"}},
        SplitCase{"\"a b c\" d e", {"a b c", "d", "e"}}, SplitCase{"a\"b c\"d", {"ab cd"}},
        // Backslashes: literal unless a quote follows; 2n give n and a quote toggle, 2n+1 give n and a quote.
        SplitCase{"\"ab\\\"c\" \"\\\\\" d", {"ab\"c", "\\", "d"}},
        SplitCase{"a\\\\\\b d\"e f\"g h", {"a\\\\\\b", "de fg", "h"}},
        SplitCase{"a\\\\\\\"b c d", {"a\\\"b", "c", "d"}},
        SplitCase{"a\\\\\\\\\"b c\" d e", {"a\\\\b c", "d", "e"}}, SplitCase{"a\\ \\\\", {"a\\", "\\\\"}},
        SplitCase{"C:\\dir\\\\ x", {"C:\\dir\\\\", "x"}},
        // Empty quotes are an empty argument; an unclosed quote runs to the end.
        SplitCase{"\"\"", {""}}, SplitCase{"\"\" \"\"", {"", ""}}, SplitCase{"a \"\"", {"a", ""}},
        SplitCase{"\"open to the end", {"open to the end"}},
        // A doubled quote inside quotes is a literal quote and the quotes go on (CommandLineToArgvW
        // would end them: "ab\"", "c", "d" and "a\"b", "c").
        SplitCase{"a\"b\"\" c d", {"ab\" c d"}}, SplitCase{"\"a\"\"b c\"", {"a\"b c"}},
        SplitCase{"\"\"\"", {"\""}}, SplitCase{"\"\"\"\"", {"\""}}, SplitCase{"\"\"\"\" x", {"\"", "x"}},
        // Outside quotes a doubled quote opens and closes an empty stretch.
        SplitCase{"a\"\"b", {"ab"}},
        // A zero byte ends the line as it ends a C string.
        SplitCase{std::string("a b\0c d", 7), {"a", "b"}}));

TEST(SplitCommandLineTest, ProgramNameHasItsOwnRule) {
    EXPECT_THAT(SplitCommandLine("\"C:\\Program Files\\x.exe\" a \"b c\""),
                ElementsAreArray({"C:\\Program Files\\x.exe", "a", "b c"}));
    EXPECT_THAT(SplitCommandLine("\"/opt/o/vendor/gs\""), ElementsAreArray({"/opt/o/vendor/gs"}));
    EXPECT_THAT(SplitCommandLine("\"/t\" "), ElementsAreArray({"/t"}));
    // No escapes in the program name: it ends at the next quote, or at a blank when unquoted.
    EXPECT_THAT(SplitCommandLine("\"a\\\"b c"), ElementsAreArray({"a\\", "b", "c"}));
    EXPECT_THAT(SplitCommandLine("a\\\"b c"), ElementsAreArray({"a\\\"b", "c"}));
    EXPECT_THAT(SplitCommandLine("C:\\x\\y.exe\t-q"), ElementsAreArray({"C:\\x\\y.exe", "-q"}));
    EXPECT_THAT(SplitCommandLine(""), ElementsAreArray({""}));
}

TEST(SplitCommandLineTest, ArgumentsAfterTheQuotedToolAreThoseOfTheParams) {
    for (const std::string params : {"", "a", " a  \"b c\" ", "\"x\\\"y\" \"\" z\\"}) {
        std::vector<std::string> expected{"/o/vendor/cjpeg"};
        for (const std::string& a : SplitArguments(params)) expected.push_back(a);
        EXPECT_THAT(SplitCommandLine(BuildCommandLine("/o/vendor/cjpeg", params)), ElementsAreArray(expected))
            << params;
    }
}

}  // namespace
}  // namespace ornifex
