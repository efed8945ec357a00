// The reason a user is shown for files that do not convert: real damaged, odd and locked files
// through the real tools, the same reason whichever output was asked, and its words in every
// language of the catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>

#include "batch/FailureText.h"
#include "engine/DocumentConversion.h"
#include "engine/FileFormat.h"
#include "engine/RasterConversion.h"
#include "tests/engine/support/Images.h"
#include "tests/engine/support/OddFiles.h"

namespace ornifex {
namespace {

using test::Settings;

struct ReasonCase {
    std::string file;
    std::string shown;  // in English: our words, then the tool's line that showed the cause
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.file; }

class FailureReasons : public test::ConversionSandbox, public ::testing::WithParamInterface<ReasonCase> {
protected:
    void SetUp() override { MakeInputs(); }

    void MakeInputs() {
        test::WriteFile(dir_.file("notes.png"), "Shopping list\nmilk, bread\n");
        test::WriteFile(dir_.file("empty.png"), "");
        std::string noise;
        for (int i = 0; i < 1000; ++i) noise += static_cast<char>((i * 37) % 256);
        test::WriteFile(dir_.file("noise.png"), noise);
        test::MakeImage(dir_.file("whole.jpg"),
                        {"-seed", "1", "-size", "200x150", "plasma:", "-sampling-factor", "2x2"});
        const std::string jpeg = test::ReadFile(dir_.file("whole.jpg"));
        test::WriteFile(dir_.file("cut.jpg"), jpeg.substr(0, jpeg.size() / 3));
        // A 12-bit JPEG as far as its frame header says, which is where libjpeg-turbo stops.
        std::string twelve = jpeg;
        twelve[twelve.find("\xFF\xC0") + 4] = 12;
        test::WriteFile(dir_.file("twelve.jpg"), twelve);
        // ImageMagick writes the directory after the pixels: the cut leaves the header pointing past the end.
        test::MakeImage(dir_.file("whole.tiff"), {"-size", "64x48", "plasma:", "-depth", "8"});
        test::WriteFile(dir_.file("cut.tiff"), test::ReadFile(dir_.file("whole.tiff")).substr(0, 100));
        test::WriteFile(dir_.file("old-jpeg.tif"), test::OldJpegTiff(jpeg, 200, 150));
        test::WriteFile(dir_.file("grey-alpha-planes.tif"), test::GradientTiff(64, 48, 1, 1, {2}, 8, true));
        test::MakePdf(dir_.file("plain.pdf"), 1, 144, 108);
        test::RunProgram({test::GhostscriptTool(), "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                          "-sDEVICE=pdfwrite", "-sOwnerPassword=owner", "-sUserPassword=user",
                          "-dEncryptionR=3", "-dKeyLength=128", "-sOutputFile=" + dir_.file("locked.pdf"),
                          dir_.file("plain.pdf")});
        inputs_ = test::FolderEntries(dir_.str());
    }

    std::vector<std::string> inputs_;

    TConversionResult Convert(const std::string& saveFormat, const std::string& file) {
        const std::string path = dir_.file(file);
        const std::string format = DetectFileFormat(path);
        if (format == "PDF") return ConvertPDF(Settings(saveFormat), path);
        return ConvertImage(Settings(saveFormat), path, format, 0, "");
    }
};

TEST_P(FailureReasons, AreThePlainCauseWithTheToolsLineBelowForEveryOutput) {
    const ReasonCase& c = GetParam();
    for (const std::string& out : test::OutputFormatNames()) {
        SCOPED_TRACE(out);
        const TConversionResult result = Convert(out, c.file);
        EXPECT_FALSE(result);
        EXPECT_EQ(FailureText(result.failure, result.detail, EnglishWords), c.shown);
    }
    EXPECT_EQ(test::FolderEntries(dir_.str()), inputs_) << "no output is left";
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailureReasons,
    ::testing::Values(
        ReasonCase{"notes.png", "Not an image (the file holds text)\nimproper image header"},
        ReasonCase{"empty.png", "Not an image (the file is empty)\nimproper image header"},
        ReasonCase{"noise.png", "The file is damaged or not a valid image\nimproper image header"},
        ReasonCase{"cut.jpg", "The file is damaged or not a valid image\nPremature end of JPEG file"},
        ReasonCase{"cut.tiff",
                   "The file is damaged or not a valid image\nCan not read TIFF directory count."},
        // Also to WEBP, where ImageMagick aborts writing the empty image before saying why.
        ReasonCase{"twelve.jpg",
                   "This JPEG's bit depth is not supported (8 bits per sample only)\nUnsupported JPEG data "
                   "precision 12"},
        ReasonCase{
            "old-jpeg.tif",
            "This TIFF uses old-style JPEG compression, which cannot be read correctly\nDeprecated and "
            "troublesome old-style JPEG compression mode, please convert to new-style JPEG compression and "
            "notify vendor of writing software."},
        ReasonCase{"grey-alpha-planes.tif",
                   "This TIFF stores grey and transparency in a way that cannot be read correctly"},
        ReasonCase{"locked.pdf",
                   "The PDF is protected by a password\nThis file requires a password for access."}));

TEST(FailureText, KeepsTheToolsOwnLineAndPutsSeveralLinesOnOne) {
    EXPECT_EQ(FailureText(TFailure::ToolMessage, "unrecognized color", EnglishWords), "unrecognized color");
    EXPECT_EQ(FailureText(TFailure::DiskFull, "", EnglishWords), "The disk is full");
    EXPECT_EQ(FailureText(TFailure::NoPage, "3", EnglishWords), "Page 3 could not be rendered");
    const std::string full = FailureText(TFailure::DiskFull, "WriteBlob Failed", EnglishWords);
    EXPECT_EQ(full, "The disk is full\nWriteBlob Failed");
    EXPECT_EQ(OneLine(full), "The disk is full: WriteBlob Failed");
    EXPECT_EQ(OneLine("one line"), "one line");
}

// Each kind's words, looked up by their Korean key, stand in the catalogue in all seven languages.
TEST(FailureText, EveryReasonIsCataloguedInSevenLanguages) {
    std::istringstream catalogue(test::ReadFile(ORNIFEX_EXTRA_CATALOGUE));
    std::vector<std::string> lines;
    // The file's lines end in CR LF.
    for (std::string line; std::getline(catalogue, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    const char* const codes[] = {"ko", "en", "ja", "zh", "ru", "it", "fr"};
    for (int kind = static_cast<int>(TFailure::NotAnImage); kind <= static_cast<int>(TFailure::WrongFormat);
         ++kind) {
        for (const bool withDetail : {false, true}) {
            const TFailureWords words = FailureWords(static_cast<TFailure>(kind), withDetail);
            SCOPED_TRACE(words.english);
            const auto at = std::find(lines.begin(), lines.end(), std::string("ko=") + words.key);
            ASSERT_NE(at, lines.end());
            ASSERT_GE(lines.end() - at, 7);
            for (int k = 0; k < 7; ++k) EXPECT_EQ(at[k].substr(0, 3), std::string(codes[k]) + "=");
            EXPECT_EQ(at[1], std::string("en=") + words.english);
        }
    }
}

}  // namespace
}  // namespace ornifex
