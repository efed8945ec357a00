#include <gtest/gtest.h>

#include "cli/JsonText.h"
#include "cli/ProgressLine.h"

namespace ornifex {
namespace {

TEST(JsonText, StringsEscapeWhatJsonNeedsAndKeepEveryByteRecoverable) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"plain.png", R"("plain.png")"},
        {"a \"b\" \\c", R"("a \"b\" \\c")"},
        {"tab\tline\nret\r", R"("tab\tline\nret\r")"},
        {std::string("nul\0x", 5) + "\x01\x7f", R"("nul\u0000x\u0001\u007f")"},
        {"caf\xC3\xA9 \xED\x95\x9C \xF0\x9F\x93\xB7", "\"caf\xC3\xA9 \xED\x95\x9C \xF0\x9F\x93\xB7\""},
        // Latin-1, a cut sequence, an overlong form and a UTF-16 surrogate: each byte on its own.
        {"caf\xE9.png", R"("caf\udce9.png")"},
        {"\xC3", R"("\udcc3")"},
        {"\xC0\xAF", R"("\udcc0\udcaf")"},
        {"\xED\xA0\x80", R"("\udced\udca0\udc80")"},
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << json;
}

TEST(JsonText, RecordsNameTheSourceItsOutputsAndAReasonOnlyWhenThereIsOne) {
    EXPECT_EQ(
        JsonRecord("/a/report.pdf", true, {"/a/report-001.png", "/a/report-002.png"}, ""),
        R"({"source": "/a/report.pdf", "ok": true, "outputs": ["/a/report-001.png", "/a/report-002.png"]})");
    EXPECT_EQ(JsonRecord("/a/x.txt", false, {}, "not a recognised image"),
              R"({"source": "/a/x.txt", "ok": false, "outputs": [], "reason": "not a recognised image"})");
    EXPECT_EQ(
        JsonStoppedRecord("/a/report.pdf", {"/a/report-001.png"}),
        R"({"source": "/a/report.pdf", "ok": false, "stopped": true, "outputs": ["/a/report-001.png"]})");
}

TEST(ProgressLine, CountsFailuresAndEstimatesWhatIsLeft) {
    using std::chrono::milliseconds;
    EXPECT_EQ(ProgressLine(0, 48, 0, milliseconds(400)), "0/48 files, 0:00 elapsed");
    EXPECT_EQ(ProgressLine(12, 48, 1, milliseconds(3000)),
              "12/48 files, 1 failed, 0:03 elapsed, about 0:09 left");
    EXPECT_EQ(ProgressLine(48, 48, 0, milliseconds(75000)), "48/48 files, 1:15 elapsed");
    EXPECT_EQ(ClockText(std::chrono::seconds(3725)), "1:02:05");
    EXPECT_EQ(InterruptedLine(16, 0, 45), "interrupted: 16 converted, 45 not converted");
    EXPECT_EQ(InterruptedLine(0, 2, 1), "interrupted: 0 converted, 2 failed, 1 not converted");
}

}  // namespace
}  // namespace ornifex
