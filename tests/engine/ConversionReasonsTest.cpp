// Why a conversion failed, and the notes that did not fail it, with real files and the real tools.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/DocumentConversion.h"
#include "engine/ProcessRunner.h"
#include "engine/RasterConversion.h"
#include "engine/RunFolder.h"
#include "tests/engine/support/Images.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using test::FolderEntries;
using test::Probe;
using test::Settings;

class ConversionReasons : public test::ConversionSandbox {};

// An intact picture that a library remarks on, and one that is damaged.
void MakeGreyJpegWithAnRgbProfile(const std::string& path) {
    test::MakeImage(path, {"-size", "40x30", "gradient:", "-colorspace", "Gray", "-profile",
                           "/usr/share/color/icc/ghostscript/srgb.icc"});
}

void MakePngWithABrokenTextChunk(const std::string& path) {
    test::MakeImage(path, {"-size", "40x30", "gradient:red-blue", "-set", "comment", "hello there"});
    std::string bytes = test::ReadFile(path);
    const std::size_t chunk = bytes.find("tEXtcomment");
    ASSERT_NE(chunk, std::string::npos);
    const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[chunk - 1]));
    bytes[chunk + 4 + length + 3] = static_cast<char>(bytes[chunk + 4 + length + 3] ^ 0xFF);  // its CRC
    test::WriteFile(path, bytes);
}

TEST_F(ConversionReasons, AMessageAboutMetadataKeepsTheImageAndBecomesItsNote) {
    MakeGreyJpegWithAnRgbProfile(dir_.file("grey.jpg"));
    MakePngWithABrokenTextChunk(dir_.file("chunk.png"));
    for (const char* out : {"PNG", "JPG", "WEBP"}) {
        SCOPED_TRACE(out);
        const TConversionResult grey = ConvertImage(Settings(out), dir_.file("grey.jpg"), "JPG", 0, "");
        EXPECT_TRUE(grey) << grey.detail;
        const TConversionResult chunk = ConvertImage(Settings(out), dir_.file("chunk.png"), "PNG", 0, "");
        EXPECT_TRUE(chunk) << chunk.detail;
        EXPECT_NE(chunk.note.find("CRC error"), std::string::npos) << chunk.note;
        EXPECT_EQ(chunk.note.find(" @ "), std::string::npos) << "ImageMagick's source location is left out";
    }
    const TConversionResult png = ConvertImage(Settings("PNG"), dir_.file("grey.jpg"), "JPG", 0, "");
    EXPECT_NE(png.note.find("RGB color space not permitted on grayscale PNG"), std::string::npos) << png.note;
    EXPECT_EQ(Probe(dir_.file("grey (1).png")).width, 40);
}

TEST_F(ConversionReasons, DamageFailsWithTheToolsOwnLine) {
    test::MakeImage(dir_.file("whole.jpg"), {"-size", "200x150", "plasma:"});
    test::WriteFile(dir_.file("cut.jpg"), test::ReadFile(dir_.file("whole.jpg")).substr(0, 3000));
    test::WriteFile(dir_.file("fake.png"), "just text, named like a picture");
    for (const char* out : {"PNG", "JPG"}) {
        SCOPED_TRACE(out);
        const TConversionResult cut = ConvertImage(Settings(out), dir_.file("cut.jpg"), "JPG", 0, "");
        EXPECT_FALSE(cut);
        EXPECT_EQ(cut.failure, TFailure::ToolMessage);
        EXPECT_NE(cut.detail.find("Premature end of JPEG file"), std::string::npos) << cut.detail;
        const TConversionResult fake = ConvertImage(Settings(out), dir_.file("fake.png"), "PNG", 0, "");
        EXPECT_FALSE(fake);
        EXPECT_NE(fake.detail.find("improper image header"), std::string::npos) << fake.detail;
    }
    EXPECT_EQ(FolderEntries(dir_.str()), (std::vector<std::string>{"cut.jpg", "fake.png", "whole.jpg"}));
}

TEST_F(ConversionReasons, TheSystemsSecurityPolicySaysSoPlainly) {
    // Debian's own policy forbids the PostScript coders.
    std::ifstream policy("/etc/ImageMagick-6/policy.xml");
    const std::string rules((std::istreambuf_iterator<char>(policy)), std::istreambuf_iterator<char>());
    ASSERT_NE(rules.find(R"(rights="none" pattern="EPS")"), std::string::npos) << "this machine allows EPS";
    test::WriteFile(dir_.file("figure.eps"),
                    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n0 0 moveto 10 10 lineto stroke\n");
    const TConversionResult result = ConvertImage(Settings("PNG"), dir_.file("figure.eps"), "EPS", 0, "");
    EXPECT_EQ(result.failure, TFailure::Policy);
    EXPECT_EQ(FolderEntries(dir_.str()), std::vector<std::string>{"figure.eps"});
}

TEST_F(ConversionReasons, DocumentsTellWhichPageAndWhenThereIsNoRoom) {
    test::WriteFile(dir_.file("empty-page.pdf"), test::PdfWithPageBoxes({"[0 0 200 100]", "[0 0 0 0]"}));
    const TConversionResult page = ConvertPDF(Settings("PNG"), dir_.file("empty-page.pdf"));
    EXPECT_EQ(page.failure, TFailure::NoPage);
    EXPECT_EQ(page.detail, "2");
    // A page whose bitmap no disk holds, and no ImageMagick takes, is refused before Ghostscript
    // draws any of it, by its size.
    test::WriteFile(dir_.file("huge.pdf"), test::PdfWithPageBoxes({"[0 0 200000 200000]"}));
    const TConversionResult huge = ConvertPDF(Settings("PNG"), dir_.file("huge.pdf"));
    EXPECT_EQ(huge.failure, TFailure::PageTooLarge);
    EXPECT_EQ(huge.detail, "1 (2777.8 \u00D7 2777.8 in, 1066667 \u00D7 1066667 px)");
    test::WriteFile(dir_.file("nothing.ai"), "%PDF-1.4\nno document at all\n%%EOF\n");
    EXPECT_EQ(ConvertAI(Settings("PNG"), dir_.file("nothing.ai")).failure, TFailure::NoPage);
}

TEST_F(ConversionReasons, AToolPastItsTimeLimitAndAFolderThatCannotBeWritten) {
    const std::string stuck = dir_.file("stuck.png");
    ASSERT_EQ(mkfifo(stuck.c_str(), 0600), 0);
    SetToolTimeLimitForTesting(std::chrono::milliseconds(300));
    EXPECT_EQ(ConvertImage(Settings("PNG"), stuck, "PNG", 0, "").failure, TFailure::TimedOut);
    SetToolTimeLimitForTesting(std::chrono::milliseconds(0));
    fs::remove(stuck);

    // The child is another user: the work folder this process made is not its to enter.
    RemoveRunFolders();
    fs::remove_all(WorkFolderPath());
    test::MakePng(dir_.file("cat.png"), 40, 30);
    fs::create_directories(dir_.file("locked"));
    ::chmod(dir_.file("locked").c_str(), 0555);
    ::chmod(dir_.str().c_str(), 0777);
    ::chmod(cache_.str().c_str(), 0777);
    const int status = test::InChildWithoutRoot([&] {
        ConvertSettings settings = Settings("PNG");
        settings.SavePath = dir_.file("locked");
        const TConversionResult result = ConvertImage(settings, dir_.file("cat.png"), "PNG", 0, "");
        RemoveRunFolders();
        return result.failure == TFailure::FolderNotWritable &&
               result.detail == dir_.file("locked") + "/ (Permission denied)";
    });
    ASSERT_NE(status, 2) << "could not give up root";
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace ornifex
