#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "engine/ConversionPaths.h"
#include "engine/FileFormat.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

using namespace std::string_literals;
using test::TempDir;
using test::WriteFile;

// Pads a leading pattern to the 18 bytes a file needs before its bytes count.
std::string Head(const std::string& leading, std::size_t size = 18) {
    std::string bytes = leading;
    if (bytes.size() < size) bytes.append(size - bytes.size(), 'z');
    return bytes;
}

struct DetectCase {
    std::string label;
    std::string fileName;
    std::string bytes;
    std::string format;
};

void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.label; }

class DetectFileFormatTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectFileFormatTest, NamesTheFormat) {
    TempDir dir;
    const std::string path = dir.file(GetParam().fileName);
    WriteFile(path, GetParam().bytes);
    EXPECT_EQ(DetectFileFormat(path), GetParam().format);
}

// One file per table row, named so that only its bytes can name it.
INSTANTIATE_TEST_SUITE_P(
    SignatureRows, DetectFileFormatTest,
    ::testing::Values(
        DetectCase{"r01", "f.bin", Head("\xFF\xD8\xFF"), "JPG"},
        DetectCase{"r02", "f.bin", Head("BM"), "BMP"}, DetectCase{"r03", "f.bin", Head("GIF8"), "GIF"},
        DetectCase{"r04", "f.bin", Head("zzzzzzzzWEBP"), "WEBP"},
        DetectCase{"r05", "f.bin", Head("I I"), "TIFF"}, DetectCase{"r06", "f.bin", Head("II*\0"s), "TIFF"},
        DetectCase{"r07", "f.bin", Head("MM\0*"s), "TIFF"},
        DetectCase{"r08", "f.bin", Head("MM\0+"s), "TIFF"}, DetectCase{"r09", "f.bin", Head("8BPS"), "PSD"},
        DetectCase{"r10", "f.bin", Head("IIU\0"s), "RAW"}, DetectCase{"r11", "f.bin", Head("%PDF"), "PDF"},
        DetectCase{"r12", "f.bin", Head("\x89PNG\r\n\x1A\n"), "PNG"},
        DetectCase{"r13", "f.bin", Head("zzzzftypheicftypl"), "HEIC"},
        DetectCase{"r14", "f.bin", Head("zzzzftypheic"), "RAW"},
        DetectCase{"r15", "f.bin", Head("#?RA"), "HDR"}, DetectCase{"r16", "f.bin", Head("UHDR"), "UltraHDR"},
        DetectCase{"r17", "f.bin", Head("%!PS"), "EPS"},
        DetectCase{"r18", "f.bin", Head("\0\0\x01\0"s), "ICO"},
        DetectCase{"r19", "f.bin", Head("\xD7\xCD\xC6\x9A"), "WMF"},
        DetectCase{"r20", "f.bin", Head("\x59\xA6\x6A\x95"), "RAS"},
        DetectCase{"r21", "f.bin", Head("II\xBC"), "JXR"}, DetectCase{"r22", "f.bin", Head("jP  "), "JP2"},
        DetectCase{"r23", "f.bin", Head("\0\0\0\x0C"s), "JPEG2000"},
        DetectCase{"r24", "f.bin", Head("FLIF"), "FLIF"},
        DetectCase{"r25", "f.bin", Head("Sprite"), "SPRITE"},
        DetectCase{"r26", "f.bin", Head("vrwal"), "VICAR"}, DetectCase{"r27", "f.bin", Head("ORCA"), "ORF"},
        DetectCase{"r28", "f.bin", Head("FXTV"), "FTV"}, DetectCase{"r29", "f.bin", Head("AAI"), "AAI"},
        DetectCase{"r30", "f.bin", Head("ART"), "ART"}, DetectCase{"r31", "f.bin", Head("Cine"), "CIN"},
        DetectCase{"r32", "f.bin", Head("DCX"), "DCX"}, DetectCase{"r33", "f.bin", Head("DDS"), "DDS"},
        DetectCase{"r34", "f.bin", Head("IIUz"), "IIQ"}, DetectCase{"r35", "f.bin", Head("JBIG"), "JBIG"},
        DetectCase{"r36", "f.bin", Head("JNG"), "JNG"}, DetectCase{"r37", "f.bin", Head("PCX"), "PCX"},
        DetectCase{"r38", "f.bin", Head("PIC"), "PICT"}, DetectCase{"r39", "f.bin", Head("VIFF"), "VIFF"},
        DetectCase{"r40", "f.bin", Head("XFTV"), "XCF"}, DetectCase{"r41", "f.bin", Head("YUVY"), "YUV"},
        DetectCase{"r42", "f.bin",
                   Head("\0\0\0\x1C"
                        "ftypavif"s),
                   "AVIF"}),
    [](const auto& test) { return test.param.label; });

INSTANTIATE_TEST_SUITE_P(
    OrderAndReach, DetectFileFormatTest,
    ::testing::Values(DetectCase{"IIUWithZeroIsRawNotIiq", "f.iiq", Head("IIU\0"s), "RAW"},
                      DetectCase{"IIUWithOtherByteIsIiq", "f.bin", Head("IIU\x01"), "IIQ"},
                      DetectCase{"FtypheicWithoutFtyplIsRaw", "f.heic", Head("zzzzftypheicftypX"), "RAW"},
                      DetectCase{"Jp2AfterJpeg2000LengthIsJpeg2000", "f.jp2", Head("\0\0\0\x0CjP  "s),
                                 "JPEG2000"},
                      DetectCase{"AvifNeedsItsLeadingBytes", "f.bin",
                                 Head("\0\0\0\x18"
                                      "ftypavif"s),
                                 ""},
                      DetectCase{"AvifWithoutLeadingBytesByExtension", "f.avif",
                                 Head("\0\0\0\x18"
                                      "ftypavif"s),
                                 "AVIF"},
                      DetectCase{"WebpIgnoresItsFirstBytes", "f.bin", Head("RIFFxxxxWEBP"), "WEBP"},
                      DetectCase{"GifComparesFourBytesOnly", "f.bin", Head("GIF8zz"), "GIF"},
                      DetectCase{"TextBeginningBmIsBmp", "notes.txt", "BMW drivers meet on Sunday.\n", "BMP"},
                      DetectCase{"PsdWhateverFollows", "f.psb", Head("8BPS\x00\x02"s), "PSD"},
                      DetectCase{"JpegBytesWinOverExtension", "photo.png", Head("\xFF\xD8\xFF\xE0"), "JPG"},
                      DetectCase{"PngNamedJpg", "photo.jpg", Head("\x89PNG\r\n\x1A\n"), "PNG"}),
    [](const auto& test) { return test.param.label; });

INSTANTIATE_TEST_SUITE_P(
    LengthRule, DetectFileFormatTest,
    ::testing::Values(DetectCase{"Png17BytesByExtension", "x.png", Head("\x89PNG\r\n\x1A\n", 17), "PNG"},
                      DetectCase{"Ico17BytesIsNothing", "x.ico", Head("\0\0\x01\0"s, 17), ""},
                      DetectCase{"Ico18BytesIsIco", "x.ico", Head("\0\0\x01\0"s, 18), "ICO"},
                      DetectCase{"Jpg17BytesUnknownExtension", "x.bin", Head("\xFF\xD8\xFF", 17), ""},
                      DetectCase{"EmptyFileByExtension", "empty.gif", "", "GIF"},
                      DetectCase{"EmptyFileUnknownExtension", "empty.xyz", "", ""}),
    [](const auto& test) { return test.param.label; });

INSTANTIATE_TEST_SUITE_P(
    Extensions, DetectFileFormatTest,
    ::testing::Values(DetectCase{"JpegStaysJpeg", "photo.jpeg", Head("no signature"), "JPEG"},
                      DetectCase{"CaseIgnored", "photo.JpG", Head("no signature"), "JPG"},
                      DetectCase{"Tga", "photo.tga", Head("no signature"), "TGA"},
                      DetectCase{"Svg", "vector.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "SVG"},
                      DetectCase{"LastDotCounts", "archive.tar.PNG", Head("no signature"), "PNG"},
                      DetectCase{"CurIsNotListed", "x.cur", Head("no signature"), ""},
                      DetectCase{"Tga2IsNotListed", "x.tga2", Head("no signature"), ""},
                      DetectCase{"NoExtension", "README", Head("no signature"), ""},
                      DetectCase{"TrailingDot", "photo.", Head("no signature"), ""},
                      DetectCase{"PdfBytesNamedAiIsAi", "drawing.ai", Head("%PDF-1.5"), "AI"},
                      DetectCase{"PdfBytesNamedUpperAi", "drawing.AI", Head("%PDF-1.5"), "AI"},
                      DetectCase{"PdfBytesNamedMixedAi", "drawing.Ai", Head("%PDF-1.5"), "AI"},
                      DetectCase{"PdfBytesNamedPdf", "drawing.pdf", Head("%PDF-1.5"), "PDF"},
                      DetectCase{"PostScriptNamedAiIsEps", "drawing.ai", Head("%!PS-Adobe-3.0"), "EPS"},
                      DetectCase{"AiWithoutSignature", "drawing.ai", Head("no signature"), "AI"}),
    [](const auto& test) { return test.param.label; });

// Inputs known by content whatever they are named: wrong extensions on purpose.
INSTANTIATE_TEST_SUITE_P(
    FurtherInputs, DetectFileFormatTest,
    ::testing::Values(
        DetectCase{"JxlCodestream", "photo.png", Head("\xFF\x0A\xFA\x7F"), "JXL"},
        DetectCase{"JxlContainerBeforeJpeg2000", "photo.jp2", Head("\0\0\0\x0CJXL \r\n\x87\n"s), "JXL"},
        DetectCase{"Jpeg2000BoxStaysJpeg2000", "f.bin", Head("\0\0\0\x0CjP  \r\n\x87\n"s), "JPEG2000"},
        DetectCase{"TinyJxlByExtension", "dot.JXL", "\xFF\x0A\x00", "JXL"},
        DetectCase{"PostScriptWithoutPs", "print.txt", Head("%!\n/inch {72 mul} def"), "EPS"},
        DetectCase{"BinaryEpsHeader", "logo.tif", Head("\xC5\xD0\xD3\xC6\x1E\0\0\0"s), "EPS"},
        DetectCase{"PbmPlain", "a.jpg", Head("P1\n2 2\n1 0 0 1\n"), "PBM"},
        DetectCase{"PgmPlain", "a.bin", Head("P2 2 2 255 0 1 2 3"), "PGM"},
        DetectCase{"PpmPlain", "a.bin", Head("P3\r\n1 1 255 1 2 3"), "PPM"},
        DetectCase{"PbmRaw", "a.bin", Head("P4\t8 1\n\xAA"), "PBM"},
        DetectCase{"PgmRaw", "a.bin", Head("P5\n1 1\n255\n\x80"), "PGM"},
        DetectCase{"PpmRaw", "a.bin", Head("P6\n1 1\n255\n\x01\x02\x03"), "PPM"},
        DetectCase{"Pam", "a.bin", Head("P7\nWIDTH 1\nHEIGHT 1\n"), "PAM"},
        DetectCase{"TextStartingP1IsNoPbm", "notes.bin", Head("P1nnacle report"), ""},
        DetectCase{"P8IsNoNetpbm", "a.bin", Head("P8\n1 1\n"), ""},
        DetectCase{"TinyPbmByExtension", "dot.pbm", "P1\n1 1\n1\n", "PBM"},
        DetectCase{"PnmExtension", "dot.PNM", "P6\n1 1\n", "PNM"}),
    [](const auto& test) { return test.param.label; });

TEST(DetectFileFormatErrors, FilesThatCannotBeReadFallToTheExtension) {
    TempDir dir;
    EXPECT_EQ(DetectFileFormat(dir.file("missing.jpg")), "JPG");
    EXPECT_EQ(DetectFileFormat(dir.file("missing.xyz")), "");
    WriteFile(dir.file("plain"), "x");
    EXPECT_EQ(DetectFileFormat(dir.file("plain") + "/below.png"), "PNG");  // not a folder

    // A folder offered as a file is named by its extension alone; a dot in a folder above is no extension.
    std::filesystem::create_directories(dir.path() / "shots.png" / "inner");
    EXPECT_EQ(DetectFileFormat(dir.file("shots.png")), "PNG");
    EXPECT_EQ(DetectFileFormat(dir.file("shots.png/inner")), "");
}

TEST(DetectFileFormatErrors, FileWithoutReadPermission) {
    TempDir dir;
    for (const char* name : {"locked.jpg", "locked.xyz"}) {
        WriteFile(dir.file(name), Head("%PDF"));
        ::chmod(dir.file(name).c_str(), 0);
    }
    auto check = [&] {
        return DetectFileFormat(dir.file("locked.jpg")) == "JPG" &&
               DetectFileFormat(dir.file("locked.xyz")).empty();
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    // Root reads anything, so the check runs in a child that has given up root.
    ::chmod(dir.str().c_str(), 0755);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not give up root";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an unreadable file was not named by its extension alone";
}

TEST(DetectFileFormatErrors, PipesAndDevicesAreNeverWaitedOn) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe.bin").c_str(), 0600), 0);
    // Run apart, so that a hang shows as a failure rather than the test's time-out.
    std::packaged_task<std::string()> task([&] {
        return DetectFileFormat(dir.file("pipe.jpg")) + "," + DetectFileFormat(dir.file("pipe.bin")) + "," +
               DetectFileFormat("/dev/zero") + "," + DetectFileFormat("/dev/null");
    });
    auto result = task.get_future();
    std::thread(std::move(task)).detach();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "detection blocked on a FIFO";
    EXPECT_EQ(result.get(), "JPG,,,");
}

TEST(DetectFileFormatErrors, LeavesNoDescriptorOpen) {
    auto openDescriptors = [] {
        const auto fds = std::filesystem::directory_iterator("/proc/self/fd");
        return std::distance(begin(fds), end(fds));
    };
    TempDir dir;
    WriteFile(dir.file("short.png"), "ab");
    WriteFile(dir.file("long.png"), Head("\x89PNG\r\n\x1A\n"));
    WriteFile(dir.file("none.xyz"), Head("nothing"));
    std::filesystem::create_directory(dir.path() / "folder.jpg");
    const auto before = openDescriptors();
    for (int i = 0; i < 200; ++i)
        for (const char* name : {"short.png", "long.png", "none.xyz", "folder.jpg", "missing.png"})
            DetectFileFormat(dir.file(name));
    EXPECT_EQ(openDescriptors(), before);
}

TEST(FileNameOfTest, IsTheNameAfterTheLastSlash) {
    EXPECT_EQ(FileNameOf("/home/u/Pics/cat.png"), "cat.png");
    EXPECT_EQ(FileNameOf("cat.png"), "cat.png");
    EXPECT_EQ(FileNameOf("/home/u/dir/"), "");
}

}  // namespace
}  // namespace ornifex
