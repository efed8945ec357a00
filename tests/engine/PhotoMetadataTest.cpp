// What a photo carries besides its pixels, through every output format, with the real tools.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/RasterConversion.h"
#include "tests/engine/support/Images.h"

namespace ornifex {
namespace {

using test::RunProgram;
using test::Settings;

constexpr const char* kExiv2 = "/usr/bin/exiv2";
constexpr const char* kAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
constexpr const char* kSrgb = "/usr/share/color/icc/ghostscript/srgb.icc";

class PhotoMetadata : public test::ConversionSandbox {
protected:
    // A phone photo as cameras write them: red on the left, blue on the right, stored turned round
    // (orientation 3), with the camera, the date, where it was taken, and an Adobe RGB profile.
    std::string MakePhoto() {
        const std::string photo = dir_.file("photo.jpg");
        test::MakeImage(photo, {"-size", "60x40", "xc:blue", "-size", "30x40", "xc:red", "-geometry", "+30+0",
                                "-composite", "-profile", kAdobeRgb});
        RunProgram({kExiv2, "-M", "set Exif.Image.Model Ascii TestPhone", "-M",
                    "set Exif.Photo.DateTimeOriginal Ascii 2024:01:05 13:45:02", "-M",
                    "set Exif.GPSInfo.GPSLatitude Rational 52/1 31/1 0/1", "-M",
                    "set Exif.GPSInfo.GPSLatitudeRef Ascii N", "-M", "set Exif.Image.Orientation Short 3",
                    "-M", "set Xmp.dc.title lang=x-default Holiday", "-M",
                    "set Iptc.Application2.Caption At the lake", photo});
        // And the small preview cameras keep in the EXIF, still stored turned round.
        test::MakeImage(dir_.file("photo-thumb.jpg"), {"-size", "12x8", "xc:red"});
        RunProgram({kExiv2, "-it", photo});
        std::filesystem::remove(dir_.file("photo-thumb.jpg"));
        EXPECT_NE(Tags(photo).find("TestPhone"), std::string::npos) << "the photo was not made";
        EXPECT_NE(Tags(photo).find("Exif.Thumbnail"), std::string::npos) << "the photo has no preview";
        return photo;
    }
    static std::string Tags(const std::string& path) { return RunProgram({kExiv2, "-pa", path}); }
    // The output beside the photo; a JPG one takes the " (1)" the photo itself leaves it.
    std::string Output(const std::string& format) const {
        return dir_.file(format == "JPG" ? "photo (1).jpg" : "photo." + test::Extension(format));
    }
    static std::string Profile(const std::string& path) {
        return RunProgram({test::kIdentify, "-format", "%[icc:description]", path});
    }
    // The colour a colour-managed viewer shows at a pixel: the file's numbers through its profile to sRGB.
    static std::string ShownColour(const std::string& path, int x, int y) {
        return RunProgram({test::MagickTool(), path + "[0]", "-profile", kSrgb, "-format",
                           "%[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) +
                               "}.r)] %[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) +
                               "}.b)]",
                           "info:"});
    }
};

TEST_F(PhotoMetadata, EveryFormatThatCanCarryItKeepsTheCameraThePlaceAndTheProfileUpright) {
    const std::string photo = MakePhoto();
    for (const std::string format : {"JPG", "PNG", "WEBP", "TIFF"}) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(ConvertImage(Settings(format), photo, "JPG", 0, ""));
        const std::string output = Output(format);
        const std::string tags = Tags(output);
        EXPECT_NE(tags.find("TestPhone"), std::string::npos) << tags;
        EXPECT_NE(tags.find("2024:01:05 13:45:02"), std::string::npos);
        EXPECT_NE(tags.find("GPSLatitude "), std::string::npos);
        EXPECT_NE(tags.find("Xmp.dc.title"), std::string::npos) << tags;
        // A WEBP has no place for IPTC.
        EXPECT_EQ(tags.find("At the lake") != std::string::npos, format != "WEBP") << tags;
        EXPECT_NE(tags.find("top, left"), std::string::npos) << "the orientation says upright";
        EXPECT_EQ(tags.find("Exif.Thumbnail"), std::string::npos)
            << "a preview that shows the old orientation";
        EXPECT_EQ(Profile(output), "Compatible with Adobe RGB (1998)");
        // Turned round: what was stored on the right now shows on the left, in the source's colours.
        EXPECT_EQ(ShownColour(output, 5, 20), ShownColour(photo, 55, 20));
        EXPECT_EQ(ShownColour(output, 55, 20), ShownColour(photo, 5, 20));
    }
}

TEST_F(PhotoMetadata, RemovalLeavesOnlyTheColourProfile) {
    const std::string photo = MakePhoto();
    for (const std::string format : {"JPG", "PNG", "WEBP", "TIFF"}) {
        SCOPED_TRACE(format);
        ConvertSettings settings = Settings(format);
        settings.StripMetadata = true;
        ASSERT_TRUE(ConvertImage(settings, photo, "JPG", 0, ""));
        const std::string output = Output(format);
        const std::string tags = Tags(output);
        EXPECT_EQ(tags.find("TestPhone"), std::string::npos) << tags;
        EXPECT_EQ(tags.find("GPS"), std::string::npos) << tags;
        EXPECT_EQ(tags.find("Holiday"), std::string::npos) << tags;
        EXPECT_EQ(tags.find("At the lake"), std::string::npos) << tags;
        EXPECT_EQ(Profile(output), "Compatible with Adobe RGB (1998)");
    }
}

TEST_F(PhotoMetadata, TransparencyBecomesWhiteInAJpegOnly) {
    // Transparent pixels that hide black.
    test::MakeImage(dir_.file("logo.png"), {"-size", "20x20", "xc:black", "-alpha", "set", "-channel", "A",
                                            "-evaluate", "set", "0", "+channel"});
    ASSERT_TRUE(ConvertImage(Settings("JPG"), dir_.file("logo.png"), "PNG", 0, ""));
    EXPECT_EQ(RunProgram({test::kIdentify, "-format", "%[fx:int(255*mean)]", dir_.file("logo.jpg")}), "255");
    ASSERT_TRUE(ConvertImage(Settings("PNG"), dir_.file("logo.png"), "PNG", 0, ""));
    EXPECT_EQ(RunProgram({test::kIdentify, "-format", "%[opaque]", dir_.file("logo (1).png")}), "false")
        << "other formats keep their transparency";
}

// A JPEG with an XMP packet of our own in an APP1 segment after the others (Exiv2 would not write
// a packet it cannot read).
std::string WithXmpPacket(const std::string& jpeg, const std::string& packet) {
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF &&
           (static_cast<unsigned char>(jpeg[at + 1]) & 0xF0) == 0xE0)
        at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
    const std::string body = std::string("http://ns.adobe.com/xap/1.0/") + '\0' + packet;
    const std::size_t length = body.size() + 2;
    const std::string segment =
        std::string("\xFF\xE1") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + body;
    return jpeg.substr(0, at) + segment + jpeg.substr(at);
}

const std::string kPacketStart =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
const std::string kPacketEnd = "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";

// Standard error, caught while the object lives.
class CaughtStandardError {
public:
    explicit CaughtStandardError(const std::string& file) : FFile(file), FSaved(::dup(2)) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CaughtStandardError() { Restore(); }
    std::string Text() {
        Restore();
        return test::ReadFile(FFile);
    }

private:
    void Restore() {
        if (FSaved < 0) return;
        ::dup2(FSaved, 2);
        ::close(FSaved);
        FSaved = -1;
    }
    std::string FFile;
    int FSaved;
};

class UnreadableXmp : public PhotoMetadata {
protected:
    // A camera's photo whose XMP packet Exiv2 rejects: one that is no XML at all (a tag without its
    // '>', which ImageMagick rejects too) and one with a document type, which only Exiv2 does.
    std::vector<std::string> MakePhotos() {
        test::MakeImage(dir_.file("base.jpg"), {"-size", "60x40", "xc:blue"});
        RunProgram({kExiv2, "-M", "set Exif.Image.Model Ascii TestPhone", dir_.file("base.jpg")});
        const std::string base = test::ReadFile(dir_.file("base.jpg"));
        std::filesystem::remove(dir_.file("base.jpg"));
        test::WriteFile(dir_.file("unclosed.jpg"),
                        WithXmpPacket(base, kPacketStart + "<dc:format>image/jpeg</dc:format>" + kPacketEnd));
        test::WriteFile(dir_.file("doctype.jpg"),
                        WithXmpPacket(base, "<!DOCTYPE x:xmpmeta>" + kPacketStart + ">" + kPacketEnd));
        return {"unclosed", "doctype"};
    }
};

TEST_F(UnreadableXmp, NeverFailsThePictureAndIsToldInItsNoteNotOnTheTerminal) {
    const std::vector<std::string> photos = MakePhotos();
    const test::TempDir caught;
    CaughtStandardError stderrText(caught.file("stderr"));
    for (const std::string& photo : photos) {
        for (const std::string format : {"JPG", "PNG", "WEBP", "TIFF"}) {
            for (const bool strip : {false, true}) {
                SCOPED_TRACE(photo + " to " + format + (strip ? ", stripped" : ""));
                ConvertSettings settings = Settings(format);
                settings.StripMetadata = strip;
                const TConversionResult result =
                    ConvertImage(settings, dir_.file(photo + ".jpg"), "JPG", 0, "");
                ASSERT_TRUE(result) << result.detail;
                EXPECT_NE(result.note.find("XMP"), std::string::npos) << result.note;
                const std::string output =
                    dir_.file(photo + (format == "JPG" ? " (1)." : ".") + test::Extension(format));
                const std::string tags = Tags(output);
                // What could be read goes over; what could not, and what was to go, does not.
                EXPECT_EQ(tags.find("TestPhone") != std::string::npos, !strip) << tags;
                EXPECT_EQ(tags.find("Xmp."), std::string::npos) << tags;
                std::filesystem::remove(output);
            }
        }
    }
    EXPECT_EQ(stderrText.Text(), "");
}

TEST_F(UnreadableXmp, EachNoteGoesToTheConversionOnItsOwnThread) {
    const std::vector<std::string> photos = MakePhotos();
    test::MakeImage(dir_.file("clean.jpg"), {"-size", "60x40", "xc:red"});
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        names.push_back("copy" + std::to_string(i));
        std::filesystem::copy_file(
            dir_.file((i % 2 ? photos[static_cast<std::size_t>(i / 2 % 2)] : "clean") + std::string(".jpg")),
            dir_.file(names.back() + ".jpg"));
    }
    std::vector<TConversionResult> results(names.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < names.size(); ++i)
        threads.emplace_back([&, i] {
            results[i] = ConvertImage(Settings("PNG"), dir_.file(names[i] + ".jpg"), "JPG", 0, "");
        });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(results[i]);
        EXPECT_EQ(results[i].note.find("XMP") != std::string::npos, i % 2 == 1) << results[i].note;
    }
}

}  // namespace
}  // namespace ornifex
