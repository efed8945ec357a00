// Rendering PDF and Illustrator documents with the real Ghostscript, then converting the pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>

#include "engine/DocumentConversion.h"
#include "engine/ProcessRunner.h"
#include "tests/engine/support/Images.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using test::Extension;
using test::FolderEntries;
using test::IdentifiedAs;
using test::Probe;
using test::Settings;

// Pages of 144 x 108 points come out at 96 dots per inch on both routes: 192 x 144 pixels.
constexpr int kPageWidth = 144, kPageHeight = 108, kPixelWidth = 192, kPixelHeight = 144;

class EveryOutput : public test::ConversionSandbox, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryOutput, PdfGivesOneImagePerPageBesideTheDocument) {
    const std::string out = GetParam();
    test::MakePdf(dir_.file("report.pdf"), 3, kPageWidth, kPageHeight);
    ASSERT_TRUE(ConvertPDF(Settings(out), dir_.file("report.pdf")));
    std::vector<std::string> expected{"report.pdf"};
    for (const char* page : {"report-001.", "report-002.", "report-003."}) {
        const std::string name = page + Extension(out);
        expected.push_back(name);
        const test::ImageProbe image = Probe(dir_.file(name));
        EXPECT_EQ(image.format, IdentifiedAs(out)) << name;
        EXPECT_EQ(image.width, kPixelWidth) << name;
        EXPECT_EQ(image.height, kPixelHeight) << name;
        EXPECT_EQ(image.frames, 1) << name;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(dir_.str()), expected);
}

TEST_P(EveryOutput, IllustratorGivesOneImageNamedAfterTheDocument) {
    const std::string out = GetParam();
    test::MakePdf(dir_.file("logo.ai"), 1, kPageWidth, kPageHeight);
    ASSERT_TRUE(ConvertAI(Settings(out), dir_.file("logo.ai")));
    const test::ImageProbe image = Probe(dir_.file("logo." + Extension(out)));
    EXPECT_EQ(image.format, IdentifiedAs(out));
    EXPECT_EQ(image.width, kPixelWidth);
    EXPECT_EQ(image.height, kPixelHeight);
    std::vector<std::string> expected{"logo." + Extension(out), "logo.ai"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(dir_.str()), expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryOutput, ::testing::ValuesIn(test::OutputFormatNames()),
                         [](const auto& test) { return test.param; });

class DocumentConversion : public test::ConversionSandbox {};

TEST_F(DocumentConversion, PagesTakeTheCounterAndTheWidth) {
    test::MakePdf(dir_.file("report.pdf"), 2, kPageWidth, kPageHeight);
    test::WriteFile(dir_.file("report-001.png"), "not ours");
    ConvertSettings s = Settings("PNG");
    s.UseWidth = true;
    s.Width = 100;
    ASSERT_TRUE(ConvertPDF(s, dir_.file("report.pdf")));
    EXPECT_EQ(test::ReadFile(dir_.file("report-001.png")), "not ours");
    EXPECT_EQ(Probe(dir_.file("report-001 (1).png")).width, 100);
    EXPECT_EQ(Probe(dir_.file("report-002.png")).width, 100);

    fs::create_directory(dir_.file("out"));
    s.SavePath = dir_.file("out");
    ASSERT_TRUE(ConvertAI(s, dir_.file("report.pdf")));
    EXPECT_EQ(Probe(dir_.file("out/report.png")).width, 100);
}

TEST_F(DocumentConversion, NamesNeverSteerGhostscriptOrImageMagick) {
    // Ghostscript reads its output name as a printf template; ImageMagick expands wildcards.
    const std::string names[] = {"50%.pdf", "a%d [1] \"q\".pdf", "st*r%s.pdf", "back\\slash\\.pdf"};
    for (const std::string& name : names) {
        test::MakePdf(dir_.file(name), 2, kPageWidth, kPageHeight);
        ASSERT_TRUE(ConvertPDF(Settings("PNG"), dir_.file(name))) << name;
        const std::string stem = name.substr(0, name.size() - 4);
        EXPECT_EQ(Probe(dir_.file(stem + "-001.png")).width, kPixelWidth) << name;
        EXPECT_EQ(Probe(dir_.file(stem + "-002.png")).width, kPixelWidth) << name;
        fs::rename(dir_.file(name), dir_.file(stem + ".ai"));
        ASSERT_TRUE(ConvertAI(Settings("JPG"), dir_.file(stem + ".ai"))) << name;
        EXPECT_EQ(Probe(dir_.file(stem + ".jpg")).format, "JPEG") << name;
    }
    EXPECT_EQ(FolderEntries(dir_.str()).size(), 4u * 4u);
}

TEST_F(DocumentConversion, APageGhostscriptCannotDrawFailsTheDocument) {
    // Page 2 has an empty MediaBox: Ghostscript counts it but draws nothing for it.
    test::WriteFile(dir_.file("report.pdf"),
                    test::PdfWithPageBoxes({"[0 0 200 100]", "[0 0 0 0]", "[0 0 200 100]"}));
    EXPECT_FALSE(ConvertPDF(Settings("PNG"), dir_.file("report.pdf")));
    // The pages that could be drawn are still converted.
    EXPECT_EQ(FolderEntries(dir_.str()),
              (std::vector<std::string>{"report-001.png", "report-003.png", "report.pdf"}));
}

TEST_F(DocumentConversion, FilesOfOtherRunsInTheWorkFolderAreNeverTaken) {
    // What another program, or an interrupted run, left in the shared work folder under the names
    // the routes used to give their temporary files.
    test::MakePdf(dir_.file("report.pdf"), 2, kPageWidth, kPageHeight);
    test::WriteFile(dir_.file("logo.ai"), "%PDF-1.4\nthis is no document at all\n%%EOF\n");
    fs::create_directories(WorkFolderPath());
    fs::permissions(WorkFolderPath(), fs::perms::owner_all);  // private, as the program makes it
    const std::string decoys[] = {WorkFolderPath() + "/report-000.bmp", WorkFolderPath() + "/report-003.bmp",
                                  WorkFolderPath() + "/logo.png"};
    for (const std::string& decoy : decoys) test::MakePng(decoy, 64, 48);

    EXPECT_TRUE(ConvertPDF(Settings("PNG"), dir_.file("report.pdf")));
    for (const char* out : {"PNG", "JPG"})
        EXPECT_FALSE(ConvertAI(Settings(out), dir_.file("logo.ai"))) << out;
    EXPECT_EQ(FolderEntries(dir_.str()),
              (std::vector<std::string>{"logo.ai", "report-001.png", "report-002.png", "report.pdf"}));
    for (const std::string& decoy : decoys) {
        EXPECT_EQ(Probe(decoy).width, 64) << decoy;
        fs::remove(decoy);
    }
}

TEST_F(DocumentConversion, ADocumentCannotWriteTheSharedTemporaryFolder) {
    // Ghostscript lets a document write its temporary folder: that is the conversion's own now.
    const char* shared = std::getenv("TMPDIR");
    const std::string probe =
        std::string(shared && *shared ? shared : "/tmp") + "/ornifex-probe-" + std::to_string(::getpid());
    test::WriteFile(dir_.file("writer.ai"), "\n/f (" + probe +
                                                ") (w) file def f (written) writestring f closefile\n"
                                                "0 0 moveto 10 10 lineto stroke showpage\n");
    ConvertAI(Settings("PNG"), dir_.file("writer.ai"));
    EXPECT_FALSE(fs::exists(probe)) << "the document wrote " << probe;
    fs::remove(probe);
}

// The bytes of every file under folder.
unsigned long long FolderBytes(const std::string& folder) {
    unsigned long long bytes = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) {
            // A file that went meanwhile gives its size as -1: it holds nothing now.
            std::error_code gone;
            const auto size = it->file_size(gone);
            if (!gone) bytes += size;
        }
    return bytes;
}

TEST_F(DocumentConversion, APageBeyondImageMagicksLimitsIsRefusedBeforeItIsDrawn) {
    // 14400 points are 200 inches: 76800 pixels a side at 384 dots per inch, a bitmap of 17 GB
    // that Ghostscript wrote out in full before ImageMagick refused it.
    test::WriteFile(dir_.file("poster.pdf"), test::PdfWithPageBoxes({"[0 0 200 100]", "[0 0 14400 14400]"}));
    std::atomic<bool> watching{true};
    std::atomic<unsigned long long> most{0};
    std::thread watcher([&] {
        while (watching) {
            most = std::max<unsigned long long>(most, FolderBytes(WorkFolderPath()));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const TConversionResult result = ConvertPDF(Settings("PNG"), dir_.file("poster.pdf"));
    watching = false;
    watcher.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failure, TFailure::PageTooLarge);
    EXPECT_EQ(result.detail, "2 (200 \u00D7 200 in, 76800 \u00D7 76800 px)");
    // Page 1 takes 1.7 MB there as a bitmap.
    EXPECT_LT(most, 64u << 20) << "bytes in the work folder at the most";
    EXPECT_EQ(FolderEntries(dir_.str()), (std::vector<std::string>{"poster-001.png", "poster.pdf"}));
}

struct BadDocument {
    std::string label;
    void (*make)(const std::string& path);
};

void PrintTo(const BadDocument& b, std::ostream* os) { *os << b.label; }

class BadDocuments : public test::ConversionSandbox, public ::testing::WithParamInterface<BadDocument> {};

TEST_P(BadDocuments, FailWithoutLeavingFiles) {
    for (const char* ext : {".pdf", ".ai"}) {
        const std::string path = dir_.file(std::string("bad") + ext);
        GetParam().make(path);
        const auto before = FolderEntries(dir_.str());
        for (const char* out : {"PNG", "JPG"}) {
            const bool converted =
                static_cast<bool>(std::string(ext) == ".pdf" ? ConvertPDF(Settings(out), path)
                                                             : ConvertAI(Settings(out), path));
            EXPECT_FALSE(converted) << ext << " to " << out;
        }
        EXPECT_EQ(FolderEntries(dir_.str()), before) << ext;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, BadDocuments,
    ::testing::Values(BadDocument{"ZeroBytes", [](const std::string& p) { test::WriteFile(p, ""); }},
                      BadDocument{"Rejected",
                                  [](const std::string& p) {
                                      test::WriteFile(p, "%PDF-1.4\nthis is no document at all\n%%EOF\n");
                                  }},
                      BadDocument{"Truncated",
                                  [](const std::string& p) {
                                      test::MakePdf(p, 2, kPageWidth, kPageHeight);
                                      test::WriteFile(p, test::ReadFile(p).substr(0, 300));
                                  }},
                      BadDocument{"Folder", [](const std::string& p) { fs::create_directory(p); }},
                      BadDocument{"Missing", [](const std::string&) {}}),
    [](const auto& test) { return test.param.label; });

TEST_F(DocumentConversion, RendererEndedByTheTimeLimitLeavesNothing) {
    // A document that renders its first page and then never ends.
    test::WriteFile(dir_.file("endless.pdf"),
                    "%!PS\n<< /PageSize [144 108] >> setpagedevice showpage\n{ } loop\n");
    fs::copy_file(dir_.file("endless.pdf"), dir_.file("endless.ai"));
    SetToolTimeLimitForTesting(std::chrono::milliseconds(1500));
    EXPECT_FALSE(ConvertPDF(Settings("PNG"), dir_.file("endless.pdf")));
    EXPECT_FALSE(ConvertAI(Settings("PNG"), dir_.file("endless.ai")));
    SetToolTimeLimitForTesting(std::chrono::milliseconds(0));
    EXPECT_EQ(FolderEntries(dir_.str()), (std::vector<std::string>{"endless.ai", "endless.pdf"}));
}

}  // namespace
}  // namespace ornifex
