// Why a conversion failed, and the notes that did not fail it, with real files and the real tools.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <optional>

#include <filesystem>
#include <fstream>

#include "engine/DocumentConversion.h"
#include "engine/FileFormat.h"
#include "engine/ProcessRunner.h"
#include "engine/RasterConversion.h"
#include "engine/RunFolder.h"
#include "tests/engine/support/Images.h"
#include "tests/engine/support/OddFiles.h"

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
        EXPECT_EQ(cut.failure, TFailure::Damaged);
        EXPECT_EQ(cut.detail, "Premature end of JPEG file");
        const TConversionResult fake = ConvertImage(Settings(out), dir_.file("fake.png"), "PNG", 0, "");
        EXPECT_EQ(fake.failure, TFailure::TextFile);
        EXPECT_EQ(fake.detail, "improper image header");
    }
    EXPECT_EQ(FolderEntries(dir_.str()), (std::vector<std::string>{"cut.jpg", "fake.png", "whole.jpg"}));
}

// ImageMagick's pixels of a file, to compare two files' pictures.
std::string PixelsOf(const std::string& path) {
    return test::RunProgram({test::kIdentify, "-format", "%#", path});
}

TEST_F(ConversionReasons, LibtiffsRemarksOnAWholePictureBecomeItsNote) {
    // Old-style LZW, as libtiff's own quad-lzw-compat.tiff has it, against the same pixels uncompressed.
    test::WriteFile(dir_.file("plain.tif"), test::RgbTiff(64, 48, false));
    test::WriteFile(dir_.file("old-lzw.tif"), test::RgbTiff(64, 48, true));
    // Two pictures whose list of directories leads back to the first.
    test::MakeImage(dir_.file("two.tif"), {"-size", "64x48", "gradient:red-blue", "(", "-size", "64x48",
                                           "plasma:", ")", "-depth", "8"});
    test::WriteFile(dir_.file("loop.tif"), test::WithDirectoryLoop(test::ReadFile(dir_.file("two.tif"))));
    for (const std::string out : {"PNG", "JPG", "TIFF", "GIF"}) {
        SCOPED_TRACE(out);
        const ConvertSettings settings = Settings(out);
        ConvertSettings apart = settings;
        apart.SavePath = dir_.file(out) + "/";
        fs::create_directories(apart.SavePath);
        ASSERT_TRUE(ConvertImage(apart, dir_.file("plain.tif"), "TIFF", 0, ""));
        ASSERT_TRUE(ConvertImage(apart, dir_.file("two.tif"), "TIFF", 0, ""));
        const TConversionResult lzw = ConvertImage(apart, dir_.file("old-lzw.tif"), "TIFF", 0, "");
        EXPECT_TRUE(lzw) << lzw.detail;
        EXPECT_EQ(lzw.note, "Old-style LZW codes, convert file.");
        const TConversionResult loop = ConvertImage(apart, dir_.file("loop.tif"), "TIFF", 0, "");
        EXPECT_TRUE(loop) << loop.detail;
        EXPECT_EQ(loop.note.find("TIFF directory 1 has IFD looping to directory 0"), 0u) << loop.note;
        const std::string ext = test::Extension(out);
        EXPECT_EQ(PixelsOf(apart.SavePath + "old-lzw." + ext), PixelsOf(apart.SavePath + "plain." + ext));
        // A chain that loops is no count of pages: it converts as one picture, as it always did, while
        // the sound TIFF gives a picture a page but to a format that holds them all.
        const bool onePicture = out == "TIFF" || out == "GIF";
        EXPECT_EQ(PixelsOf(apart.SavePath + "loop." + ext + "[0]"),
                  PixelsOf(apart.SavePath + (onePicture ? "two." : "two-001.") + ext + "[0]"));
    }
}

// Which TIFF layouts ImageMagick 6.9 reads right from separate planes, checked against the same
// samples interleaved; those it misreads fail before it runs, with nothing written.
TEST_F(ConversionReasons, TiffLayoutsImageMagickMisreadsFailAndTheRestConvertRight) {
    struct Layout {
        const char* name;
        int photometric, colours;
        std::vector<std::uint32_t> extra;
        int bits;
        bool misread;
    };
    const Layout layouts[] = {
        {"rgb", 2, 3, {}, 8, false},
        {"rgb-alpha", 2, 3, {2}, 8, false},
        {"rgb-alpha-16", 2, 3, {2}, 16, false},
        {"grey", 1, 1, {}, 8, false},
        {"grey-alpha", 1, 1, {2}, 8, true},
        {"grey-alpha-16", 1, 1, {2}, 16, true},
        {"grey-premultiplied", 1, 1, {1}, 8, true},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const std::string name = layout.name;
        test::WriteFile(
            dir_.file(name + "-planes.tif"),
            test::GradientTiff(64, 48, layout.photometric, layout.colours, layout.extra, layout.bits, true));
        test::WriteFile(
            dir_.file(name + ".tif"),
            test::GradientTiff(64, 48, layout.photometric, layout.colours, layout.extra, layout.bits, false));
        // What ImageMagick itself makes of the two.
        EXPECT_EQ(PixelsOf(dir_.file(name + "-planes.tif")) != PixelsOf(dir_.file(name + ".tif")),
                  layout.misread);
        ASSERT_TRUE(ConvertImage(Settings("PNG"), dir_.file(name + ".tif"), "TIFF", 0, ""));
        const TConversionResult planes =
            ConvertImage(Settings("PNG"), dir_.file(name + "-planes.tif"), "TIFF", 0, "");
        if (layout.misread) {
            EXPECT_EQ(planes.failure, TFailure::MisreadGreyAlphaTiff);
            EXPECT_FALSE(fs::exists(dir_.file(name + "-planes.png")));
        } else {
            EXPECT_TRUE(planes) << planes.detail;
            EXPECT_EQ(PixelsOf(dir_.file(name + "-planes.png")), PixelsOf(dir_.file(name + ".png")));
        }
    }
    // Grey with white as zero loses its inversion once it has transparency, interleaved or not.
    test::WriteFile(dir_.file("white-zero.tif"), test::GradientTiff(64, 48, 0, 1, {}, 8, false));
    EXPECT_TRUE(ConvertImage(Settings("PNG"), dir_.file("white-zero.tif"), "TIFF", 0, ""));
    test::WriteFile(dir_.file("white-zero-alpha.tif"), test::GradientTiff(64, 48, 0, 1, {2}, 8, false));
    EXPECT_EQ(ConvertImage(Settings("JPG"), dir_.file("white-zero-alpha.tif"), "TIFF", 0, "").failure,
              TFailure::MisreadGreyAlphaTiff);
}

// A tmpfs of a few pages, mounted for the test (it runs as root); gone with it.
class TinyDisk {
public:
    explicit TinyDisk(const std::string& folder) : folder_(folder) {
        fs::create_directories(folder);
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~TinyDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

// A full disk is said so wherever the room ran out: under the tool writing in the work folder (with
// the tool's line kept), or under the program placing the finished file in the output folder.
TEST_F(ConversionReasons, AFullDiskIsSaidSoWhateverTheFormatAndWhereverItIsFull) {
    const TinyDisk outputDisk(dir_.file("full-output"));
    const TinyDisk cacheDisk(dir_.file("full-cache"));
    if (!outputDisk.mounted() || !cacheDisk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    fs::permissions(dir_.file("full-cache"), fs::perms::owner_all, fs::perm_options::replace);
    // Noise compresses badly: no format fits it in 64 KiB.
    test::MakeImage(dir_.file("noise.png"), {"-seed", "3", "-size", "600x400", "xc:", "+noise", "Random"});
    for (const bool workFolderFull : {false, true}) {
        std::optional<test::ScopedEnv> cache;
        if (workFolderFull) cache.emplace("XDG_CACHE_HOME", dir_.file("full-cache"));
        for (const std::string& out : test::OutputFormatNames()) {
            SCOPED_TRACE(out + (workFolderFull ? " with a full work folder" : " to a full output folder"));
            ConvertSettings settings = Settings(out);
            settings.SavePath = dir_.file(workFolderFull ? "out" : "full-output") + "/";
            fs::create_directories(settings.SavePath);
            const TConversionResult result = ConvertImage(settings, dir_.file("noise.png"), "PNG", 0, "");
            EXPECT_EQ(result.failure, TFailure::DiskFull) << result.detail;
            if (workFolderFull) {
                EXPECT_FALSE(result.detail.empty()) << "the tool's line is kept";
            }
            EXPECT_EQ(FolderEntries(settings.SavePath), std::vector<std::string>{})
                << "nothing half-written is left";
        }
    }
}

TEST_F(ConversionReasons, TheSystemsSecurityPolicySaysSoPlainly) {
    // Debian's own policy forbids the PostScript coders. PostScript known by its bytes goes to
    // Ghostscript; one behind a printer's Ctrl-D, which only ImageMagick's own sniffing finds in a
    // file named as a TGA, still meets the policy.
    std::ifstream policy("/etc/ImageMagick-6/policy.xml");
    const std::string rules((std::istreambuf_iterator<char>(policy)), std::istreambuf_iterator<char>());
    ASSERT_NE(rules.find(R"(rights="none" pattern="PS")"), std::string::npos) << "this machine allows PS";
    test::WriteFile(dir_.file("figure.tga"), "\x04%!PS-Adobe-3.0\n0 0 moveto 10 10 lineto stroke showpage\n");
    ASSERT_EQ(DetectFileFormat(dir_.file("figure.tga")), "TGA");
    const TConversionResult result = ConvertImage(Settings("PNG"), dir_.file("figure.tga"), "TGA", 0, "");
    EXPECT_EQ(result.failure, TFailure::Policy);
    EXPECT_EQ(FolderEntries(dir_.str()), std::vector<std::string>{"figure.tga"});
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

    // The child is another user, with a cache folder of its own: the work folder this process made
    // is not its to enter.
    RemoveRunFolders();
    fs::remove_all(WorkFolderPath());
    test::MakePng(dir_.file("cat.png"), 40, 30);
    fs::create_directories(dir_.file("locked"));
    ::chmod(dir_.file("locked").c_str(), 0555);
    ::chmod(dir_.str().c_str(), 0777);
    const test::TempDir childCache;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(childCache.str().c_str(), 65534, 65534), 0);
    }
    const test::ScopedEnv childEnv("XDG_CACHE_HOME", childCache.str());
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
