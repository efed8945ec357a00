// AVIF, HEIC and JPEG XL outputs, written by heif-enc and cjxl and read back with libheif's and
// libjxl's own decoders (heif-convert, djxl).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/JxlInput.h"
#include "engine/OutputSignature.h"
#include "engine/OutputSupport.h"
#include "engine/PhotoMetadata.h"
#include "engine/RasterConversion.h"
#include "tests/engine/support/Images.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

using test::RunProgram;
using test::Settings;

constexpr const char* kExiv2 = "/usr/bin/exiv2";
constexpr const char* kAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";

std::string ReadBytes(const std::string& path) { return test::ReadFile(path); }

class EncodedOutputs : public test::ConversionSandbox {
protected:
    // A phone photo: stored 60 × 40 with blue on the left and red on the right, to be shown turned
    // a quarter clockwise (orientation 6), so that upright it is 40 × 60, blue above red; with the
    // camera, the date, a title and an Adobe RGB profile.
    std::string MakePhoto(const std::string& name = "photo.jpg") {
        const std::string photo = dir_.file(name);
        test::MakeImage(photo, {"-size", "60x40", "xc:blue", "-size", "30x40", "xc:red", "-geometry", "+30+0",
                                "-composite", "-profile", kAdobeRgb});
        RunProgram({kExiv2, "-M", "set Exif.Image.Model Ascii TestPhone", "-M",
                    "set Exif.Photo.DateTimeOriginal Ascii 2024:01:05 13:45:02", "-M",
                    "set Exif.Image.Orientation Short 6", "-M", "set Xmp.dc.title lang=x-default Holiday",
                    photo});
        return photo;
    }
    // The output decoded by its format's own decoder into a PNG.
    std::string Decoded(const std::string& output) {
        const std::string png = decoded_.file(std::filesystem::path(output).filename().string() + ".png");
        const bool jxl = output.ends_with(".jxl");
        const test::ProgramRun run =
            test::Execute({jxl ? "/usr/bin/djxl" : "/usr/bin/heif-convert", output, png});
        EXPECT_EQ(run.status, 0) << run.output;
        return png;
    }
    static std::string Identified(const std::string& path, const std::string& format) {
        return RunProgram({test::kIdentify, "-format", format, path});
    }
    test::TempDir decoded_;
};

const char* const kNewFormats[] = {"AVIF", "HEIC", "JXL"};

TEST_F(EncodedOutputs, APhotoComesOutUprightWithItsProfileAndSignature) {
    const std::string photo = MakePhoto();
    for (const std::string format : kNewFormats) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(ConvertImage(Settings(format), photo, "JPG", 0, ""));
        const std::string output = dir_.file("photo." + test::Extension(format));
        EXPECT_EQ(SignatureFormat(ReadBytes(output).substr(0, 64)), format);
        const std::string png = Decoded(output);
        EXPECT_EQ(Identified(png, "%w %h"), "40 60");
        EXPECT_EQ(Identified(png, "%[icc:description]"), "Compatible with Adobe RGB (1998)");
        // Blue above, red below, in whatever numbers the profile gives them.
        EXPECT_EQ(Identified(png, "%[fx:p{20,5}.b>0.5 && p{20,5}.r<0.5]"), "1");
        EXPECT_EQ(Identified(png, "%[fx:p{20,55}.r>0.5 && p{20,55}.b<0.5]"), "1");
    }
}

TEST_F(EncodedOutputs, HeifOutputsCarryTheMetadataUnlessItIsRemoved) {
    const std::string photo = MakePhoto();
    for (const bool strip : {false, true}) {
        for (const std::string format : {"AVIF", "HEIC"}) {
            SCOPED_TRACE(format + (strip ? " stripped" : ""));
            ConvertSettings settings = Settings(format);
            settings.StripMetadata = strip;
            ASSERT_TRUE(ConvertImage(settings, photo, "JPG", 0, ""));
            const std::string output =
                dir_.file(std::string(strip ? "photo (1)." : "photo.") + test::Extension(format));
            const std::string boxes = RunProgram({"/usr/bin/heif-info", output});
            EXPECT_EQ(boxes.find("Exif:") != std::string::npos, !strip) << boxes;
            EXPECT_EQ(boxes.find("XMP:") != std::string::npos, !strip) << boxes;
            // Exiv2 0.27 reads AVIF's metadata, not HEIC's; the same chunks go into both.
            if (format == "AVIF" && !strip) {
                const std::string tags = RunProgram({kExiv2, "-pa", output});
                EXPECT_NE(tags.find("TestPhone"), std::string::npos) << tags;
                EXPECT_NE(tags.find("2024:01:05 13:45:02"), std::string::npos) << tags;
                EXPECT_NE(tags.find("Holiday"), std::string::npos) << tags;
                EXPECT_NE(tags.find("top, left"), std::string::npos) << "the orientation says upright";
                EXPECT_EQ(tags.find("Exif.Thumbnail"), std::string::npos) << tags;
            }
            EXPECT_EQ(Identified(Decoded(output), "%[icc:description]"), "Compatible with Adobe RGB (1998)");
        }
    }
}

TEST_F(EncodedOutputs, AJpegBecomesASmallerJxlThatGivesBackItsVeryBytes) {
    // A photo-like JPEG big enough for the saving to show.
    const std::string photo = dir_.file("big.jpg");
    test::MakeImage(photo, {"-size", "400x300", "plasma:fractal", "-attenuate", "0.3", "+noise", "Gaussian",
                            "-quality", "88"});
    ASSERT_TRUE(ConvertImage(Settings("JXL"), photo, "JPG", 0, ""));
    const std::string jxl = dir_.file("big.jxl");
    EXPECT_LT(std::filesystem::file_size(jxl), std::filesystem::file_size(photo) * 9 / 10);
    const std::string back = decoded_.file("back.jpg");
    ASSERT_EQ(test::Execute({"/usr/bin/djxl", jxl, back}).status, 0);
    EXPECT_TRUE(ReadBytes(back) == ReadBytes(photo)) << "the JPEG comes back byte for byte";
}

TEST_F(EncodedOutputs, AJpegRecompressedKeepsItsMetadataOrOnlyItsOrientation) {
    const std::string photo = MakePhoto();
    for (const bool strip : {false, true}) {
        SCOPED_TRACE(strip ? "stripped" : "kept");
        ConvertSettings settings = Settings("JXL");
        settings.StripMetadata = strip;
        ASSERT_TRUE(ConvertImage(settings, photo, "JPG", 0, ""));
        const std::string jxl = dir_.file(strip ? "photo (1).jxl" : "photo.jxl");
        const std::string back = decoded_.file(strip ? "stripped.jpg" : "kept.jpg");
        ASSERT_EQ(test::Execute({"/usr/bin/djxl", jxl, back}).status, 0);
        const std::string tags = RunProgram({kExiv2, "-pa", back});
        EXPECT_EQ(tags.find("TestPhone") != std::string::npos, !strip) << tags;
        EXPECT_EQ(tags.find("Holiday") != std::string::npos, !strip) << tags;
        EXPECT_NE(tags.find("right, top"), std::string::npos) << "still shown upright: " << tags;
        EXPECT_EQ(Identified(Decoded(jxl), "%w %h"), "40 60");
    }
}

// A JPEG XL container with an Exif box that is not compressed, made from a bare codestream: the
// signature and file-type boxes, the Exif box (a zero offset, then the TIFF structure), the codestream.
std::string ContainerWithExif(const std::string& codestream, const std::string& tiff) {
    const auto box = [](const std::string& type, const std::string& content) {
        const std::uint32_t length = static_cast<std::uint32_t>(content.size() + 8);
        std::string bytes{static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                          static_cast<char>(length >> 8), static_cast<char>(length)};
        return bytes + type + content;
    };
    return box("JXL ", std::string("\r\n\x87\n", 4)) + box("ftyp", std::string("jxl \0\0\0\0jxl ", 12)) +
           box("Exif", std::string(4, '\0') + tiff) + box("jxlc", codestream);
}

TEST_F(EncodedOutputs, AJxlGivesItsExifToEveryOutput) {
    const std::string photo = MakePhoto();
    // Made by cjxl from the JPEG: its EXIF brotli-compressed, its orientation in the codestream too.
    ConvertSettings toJxl = Settings("JXL");
    ASSERT_TRUE(ConvertImage(toJxl, photo, "JPG", 0, ""));
    // And a container written by hand around a bare codestream, its EXIF as it stands.
    test::MakeImage(dir_.file("plain.png"), {"-size", "40x60", "xc:blue", "-depth", "8"});
    ASSERT_EQ(test::Execute({"/usr/bin/cjxl", dir_.file("plain.png"), dir_.file("bare.jxl"), "-d", "0",
                             "--container=0", "--quiet"})
                  .status,
              0);
    test::WriteFile(dir_.file("boxed.jxl"),
                    ContainerWithExif(ReadBytes(dir_.file("bare.jxl")), UprightExifBlock(photo)));
    EXPECT_FALSE(ReadJxlExif(dir_.file("photo.jxl")).empty());
    EXPECT_FALSE(ReadJxlExif(dir_.file("boxed.jxl")).empty());
    EXPECT_TRUE(ReadJxlExif(dir_.file("bare.jxl")).empty());
    EXPECT_EQ(PhotoDateTaken(dir_.file("photo.jxl")), "2024-01-05") << "as {date} in a name";
    for (const std::string source : {"photo.jxl", "boxed.jxl"}) {
        for (const std::string format : {"JPG", "PNG", "WEBP"}) {
            SCOPED_TRACE(source + " to " + format);
            ConvertSettings settings = Settings(format);
            settings.SavePath = decoded_.file(source + "-" + format + "/");
            std::filesystem::create_directories(settings.SavePath);
            const TConversionResult result = ConvertImage(settings, dir_.file(source), "JXL", 0, "");
            ASSERT_TRUE(result) << result.detail;
            EXPECT_EQ(result.note, "");
            const std::string output = settings.SavePath + std::filesystem::path(source).stem().string() +
                                       "." + test::Extension(format);
            const std::string tags = RunProgram({kExiv2, "-pa", output});
            EXPECT_NE(tags.find("TestPhone"), std::string::npos) << tags;
            EXPECT_NE(tags.find("2024:01:05 13:45:02"), std::string::npos) << tags;
            EXPECT_EQ(tags.find("right, top"), std::string::npos) << "turned once only: " << tags;
            // ImageMagick may warn first about a WEBP's XMP chunk, which Exiv2 and libxml2 read well.
            const std::string size = Identified(output, "%w %h");
            EXPECT_TRUE(size.ends_with("40 60")) << size;
        }
    }
}

TEST_F(EncodedOutputs, TransparencyStays) {
    const std::string logo = dir_.file("logo.png");
    test::MakeImage(logo, {"-size", "40x30", "xc:none", "-fill", "red", "-draw", "circle 20,15 20,5"});
    for (const std::string format : kNewFormats) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(ConvertImage(Settings(format), logo, "PNG", 0, ""));
        const std::string png = Decoded(dir_.file("logo." + test::Extension(format)));
        EXPECT_EQ(Identified(png, "%w %h %[opaque]"), "40 30 false");
        EXPECT_EQ(Identified(png, "%[fx:p{1,1}.a<0.1 && p{20,15}.a>0.9]"), "1");
    }
}

TEST(OutputSignature, PngDataUnderAJxlNameIsCaught) {
    // ImageMagick 6 asked for a .jxl writes PNG data into it and succeeds.
    test::TempDir dir;
    const std::string out = dir.file("out.jxl");
    test::MakeImage(dir.file("in.png"), {"-size", "8x8", "xc:red"});
    ASSERT_EQ(test::Execute({test::MagickTool(), dir.file("in.png"), out}).status, 0);
    EXPECT_EQ(SignatureMismatch(*FindOutputFormat("JXL"), out), "holds PNG data, not JXL");
    EXPECT_EQ(SignatureMismatch(*FindOutputFormat("PNG"), out), "");
    test::WriteFile(out, "");
    EXPECT_EQ(SignatureMismatch(*FindOutputFormat("JXL"), out), "holds no JXL data");
}

TEST(OutputSupport, AFormatWhoseEncoderIsMissingCannotBeWritten) {
    for (const std::string format : kNewFormats)
        EXPECT_TRUE(CanWrite(*FindOutputFormat(format))) << format << ": run scripts/install-deps.sh";
    SetMissingEncodersForTesting({"JXL"});
    EXPECT_FALSE(CanWrite(*FindOutputFormat("JXL")));
    EXPECT_EQ(MissingEncoderText(*FindOutputFormat("JXL")), "libjxl-tools (cjxl)");
    EXPECT_TRUE(CanWrite(*FindOutputFormat("AVIF")));
    EXPECT_EQ(WritableOutputFormats().size(), std::size(kOutputFormats) - 1);
    SetMissingEncodersForTesting({});
    EXPECT_TRUE(CanWrite(*FindOutputFormat("JXL")));
}

}  // namespace
}  // namespace ornifex
