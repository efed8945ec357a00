// What a photo carries besides its pixels, through every output format, with the real tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace ornifex
