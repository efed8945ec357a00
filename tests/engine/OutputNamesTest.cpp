// Output names made from a pattern, on real conversions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "engine/DocumentConversion.h"
#include "engine/OutputNames.h"
#include "engine/RasterConversion.h"
#include "tests/engine/support/Images.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using test::FolderEntries;
using test::Probe;
using test::Settings;

class OutputNames : public test::ConversionSandbox {};

TEST_F(OutputNames, EachTokenNamesTheOutput) {
    fs::create_directories(dir_.file("Holiday"));
    // A phone photo: its EXIF says when it was taken, its file was copied much later.
    const std::string photo = dir_.file("Holiday/IMG_0042.jpg");
    test::MakeJpg(photo, 32, 24);
    test::RunProgram(
        {"/usr/bin/exiv2", "-M", "set Exif.Photo.DateTimeOriginal Ascii 2024:01:05 13:45:02", photo});
    // A picture without EXIF takes its file's day.
    const std::string plain = dir_.file("Holiday/plain.png");
    test::MakePng(plain, 32, 24);
    struct tm day {};
    day.tm_year = 2019 - 1900, day.tm_mon = 6, day.tm_mday = 14, day.tm_hour = 12;
    const time_t noon = mktime(&day);
    const struct timespec times[2] = {{noon, 0}, {noon, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, plain.c_str(), times, 0), 0);

    const struct {
        const char* pattern;
        int place, count;
        const char* photoName;
        const char* plainName;
    } cases[] = {
        {"{name}", 1, 1, "IMG_0042.png", "plain.png"},
        {"{date}_{name}", 1, 1, "2024-01-05_IMG_0042.png", "2019-07-14_plain.png"},
        {"trip-{n}", 7, 120, "trip-007.png", "trip-007.png"},
        {"{folder} {n}", 3, 9, "Holiday 3.png", "Holiday 3.png"},
    };
    for (const auto& c : cases) {
        const std::string out = dir_.file(std::string("out-") + std::to_string(&c - cases));
        fs::create_directory(out);
        ConvertSettings s = Settings("PNG");
        s.NamePattern = c.pattern;
        s.ListPlace = c.place;
        s.ListCount = c.count;
        s.SavePath = out + "/";
        ASSERT_TRUE(ConvertImage(s, photo, "JPG", 0, "")) << c.pattern;
        ASSERT_TRUE(ConvertImage(s, plain, "PNG", 0, "")) << c.pattern;
        const bool same = std::string(c.photoName) == c.plainName;
        // Two sources given one name: the second is numbered, as any clash.
        const std::string second = same ? fs::path(c.plainName).stem().string() + " (1).png" : c.plainName;
        std::vector<std::string> expected{c.photoName, second};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderEntries(out), expected) << c.pattern;
    }
}

TEST_F(OutputNames, DocumentPagesKeepTheirNumberAfterThePattern) {
    test::MakePdf(dir_.file("report.pdf"), 2, 144, 108);
    ConvertSettings s = Settings("PNG");
    s.NamePattern = "{n}_{name}";
    s.ListPlace = 2, s.ListCount = 10;
    ASSERT_TRUE(ConvertPDF(s, dir_.file("report.pdf")));
    ASSERT_TRUE(ConvertAI(s, dir_.file("report.pdf")));
    EXPECT_EQ(FolderEntries(dir_.str()), (std::vector<std::string>{"02_report-001.png", "02_report-002.png",
                                                                   "02_report.png", "report.pdf"}));
}

TEST(NamePattern, ThoseThatCannotNameAFileAreRefused) {
    for (const char* good : {"{name}", "x", "..{n}", "{date} {folder}", "a.b", "{n}"})
        EXPECT_EQ(NamePatternError(good), "") << good;
    const std::pair<const char*, const char*> bad[] = {
        {"", "--name '' gives no file name"},
        {".", "--name '.' gives no file name"},
        {"..", "--name '..' gives no file name"},
        {"../{name}", "--name cannot hold '/': outputs stay in their folder"},
        {"{name}/x", "--name cannot hold '/': outputs stay in their folder"},
        {"{nmae}-1", "--name knows {name}, {n}, {date} and {folder}, not '{nmae}'"},
    };
    for (const auto& [pattern, error] : bad) EXPECT_EQ(NamePatternError(pattern), error) << pattern;
}

}  // namespace
}  // namespace ornifex
