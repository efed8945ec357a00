// What ImageMagick accepts and what a picture may cost: its own limits as it lists them, the
// refusals made before a tool starts, and, with the real tools, bombs that fail cleanly within a
// memory bound and limits that reach ImageMagick.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>

#include "engine/MagickMessages.h"
#include "engine/MagickParams.h"
#include "engine/MagickResources.h"
#include "engine/PictureLimits.h"
#include "engine/ProcessRunner.h"
#include "engine/RasterConversion.h"
#include "engine/RunFolder.h"
#include "engine/ToolControl.h"
#include "tests/engine/support/Images.h"

namespace ornifex {
namespace {

using test::FolderEntries;
using test::Settings;

constexpr unsigned long long kMiB = 1ull << 20;

// Debian 12's policy.xml, as ImageMagick 6.9.11 lists it with -list resource.
const TMagickResources kDebian{16000, 16000, 128000000, 256 * kMiB, 512 * kMiB, 1024 * kMiB, 0};

TEST(MagickResources, AreReadAsImageMagickListsThem) {
    // Recorded from "convert -limit map 200MB -limit list-length 50 -list resource".
    const TMagickResources listed = ParseMagickResources(
        "Resource limits:\n  Width: 16KP\n  Height: 16KP\n  List length: 50B\n  Area: 128MP\n"
        "  Memory: 256MiB\n  Map: 200000000B\n  Disk: 1.5GiB\n  File: 15000\n  Thread: 15\n"
        "  Throttle: 0\n  Time: unlimited\n");
    EXPECT_EQ(listed.width, 16000u);
    EXPECT_EQ(listed.height, 16000u);
    EXPECT_EQ(listed.area, 128000000u);
    EXPECT_EQ(listed.memory, 256 * kMiB);
    EXPECT_EQ(listed.map, 200000000u);
    EXPECT_EQ(listed.disk, 1536 * kMiB);
    EXPECT_EQ(listed.listLength, 50u);
    const TMagickResources open = ParseMagickResources("  Width: unlimited\n  Area: lots\n  Disk: 12XB\n");
    EXPECT_EQ(open.width, 0u);
    EXPECT_EQ(open.area, 0u);
    EXPECT_EQ(open.disk, 0u);
    // And the real one: whatever this machine's policy says, ImageMagick names a width.
    EXPECT_GT(MagickResources().width, 0u);
}

struct RefusalCase {
    std::string name;
    TPictureSize size;
    TFrameUse use;
    unsigned long long memory;
    TFailure failure;  // None: converted
    std::string detail;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

TPictureSize Size(unsigned long long width, unsigned long long height, unsigned long long frames = 1,
                  unsigned long long frameWidth = 0, unsigned long long frameHeight = 0) {
    TPictureSize size;
    size.known = true;
    size.width = width;
    size.height = height;
    size.frames = frames;
    size.frameWidth = frameWidth ? frameWidth : width;
    size.frameHeight = frameHeight ? frameHeight : height;
    size.framePixels = frames * size.frameWidth * size.frameHeight;
    return size;
}

class PictureRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PictureRefusals, FollowImageMagicksLimitsAndTheMemory) {
    const RefusalCase& c = GetParam();
    const auto refused = PictureRefusal(c.size, c.use, kDebian, c.memory);
    EXPECT_EQ(refused ? refused->failure : TFailure::None, c.failure);
    EXPECT_EQ(refused ? refused->detail : "", c.detail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureRefusals,
    ::testing::Values(
        RefusalCase{"Photo", Size(6000, 4000), TFrameUse::First, 1024 * kMiB, TFailure::None, ""},
        RefusalCase{"AtTheWidthLimit", Size(16000, 10), TFrameUse::First, 0, TFailure::None, ""},
        RefusalCase{"PastTheWidth", Size(16001, 10), TFrameUse::First, 0, TFailure::TooLarge,
                    "16001 \u00D7 10 px"},
        RefusalCase{"PastTheHeight", Size(10, 16383), TFrameUse::All, 0, TFailure::TooLarge,
                    "10 \u00D7 16383 px"},
        RefusalCase{"PastTheArea", Size(12000, 11000), TFrameUse::First, 0, TFailure::TooLarge,
                    "12000 \u00D7 11000 px"},
        RefusalCase{"AnUnknownSize", TPictureSize{}, TFrameUse::AllMerged, 1, TFailure::None, ""},
        // Frames of one pixel on a wide canvas: only merging them makes the canvas.
        RefusalCase{"WideCanvasKeptAsStored", Size(20000, 10, 3, 1, 1), TFrameUse::All, 0, TFailure::None,
                    ""},
        RefusalCase{"WideCanvasMerged", Size(20000, 10, 3, 1, 1), TFrameUse::AllMerged, 0, TFailure::TooLarge,
                    "20000 \u00D7 10 px"},
        RefusalCase{"ManyFramesMerged", Size(100, 100, 100000, 1, 1), TFrameUse::AllMerged, 4096 * kMiB,
                    TFailure::TooManyFrames, "100000 \u00D7 100 \u00D7 100 px"},
        RefusalCase{"ManyFramesKept", Size(100, 100, 100000, 1, 1), TFrameUse::All, 4096 * kMiB,
                    TFailure::TooManyFrames, "100000 \u00D7 100 \u00D7 100 px"},
        RefusalCase{"ManyFramesFirstOnly", Size(100, 100, 100000, 1, 1), TFrameUse::First, 4096 * kMiB,
                    TFailure::None, ""},
        RefusalCase{"AnAnimationThatFits", Size(480, 270, 200), TFrameUse::AllMerged, 1024 * kMiB,
                    TFailure::None, ""},
        // Merged, 100000 frames of 100 x 100 pixels are 8 GB of pixels, beyond the 1.75 GiB that
        // ImageMagick's caches take; as stored, 800 kB.
        RefusalCase{"ManyFramesBeyondImageMagicksCaches", Size(100, 100, 100000, 1, 1), TFrameUse::AllMerged,
                    0, TFailure::TooManyFrames, "100000 \u00D7 100 \u00D7 100 px"},
        RefusalCase{"ManyFramesKeptWithoutAMemoryBound", Size(100, 100, 100000, 1, 1), TFrameUse::All, 0,
                    TFailure::None, ""}),
    [](const auto& test) { return test.param.name; });

TEST(PictureRefusal, TakesTheLimitsOfTheJobsShareAndTheFrameList) {
    // A share of 64 MiB: a disk of 256, a frame list of 1024.
    const TMagickResources limits = LimitsForShare(kDebian, 64 * kMiB);
    EXPECT_EQ(limits.memory, 64 * kMiB);
    EXPECT_EQ(limits.disk, 256 * kMiB);
    EXPECT_EQ(limits.listLength, 1024u);
    EXPECT_EQ(LimitsForShare(kDebian, 4096 * kMiB).memory, kDebian.memory) << "the policy stays the bound";
    EXPECT_EQ(LimitsForShare(kDebian, 0).listLength, 0u);
    const auto many = PictureRefusal(Size(10, 10, 1025, 1, 1), TFrameUse::All, limits, 0);
    ASSERT_TRUE(many);
    EXPECT_EQ(many->failure, TFailure::TooManyFrames);
    EXPECT_FALSE(PictureRefusal(Size(10, 10, 1024, 1, 1), TFrameUse::All, limits, 0));
    // 1000 frames of 250 x 250 pixels merged are 500 MB of pixels: beyond the caches of a share of
    // 64 MiB (384 MiB), within the policy's (1.75 GiB).
    EXPECT_TRUE(PictureRefusal(Size(250, 250, 1000), TFrameUse::AllMerged, limits, 0));
    EXPECT_FALSE(PictureRefusal(Size(250, 250, 1000), TFrameUse::AllMerged, kDebian, 0));
}

TEST(PictureMemoryNeed, CountsFramesTimesAreaAndWhatScalingAdds) {
    const TPictureSize animation = Size(100, 100, 1000, 10, 10);
    EXPECT_EQ(PictureMemoryNeed(animation, TFrameUse::AllMerged),
              1000 * (kBytesPerFrame + 100 * 100 * kBytesPerPixel));
    EXPECT_EQ(PictureMemoryNeed(animation, TFrameUse::All),
              1000 * (kBytesPerFrame + 10 * 10 * kBytesPerPixel));
    EXPECT_EQ(PictureMemoryNeed(animation, TFrameUse::First), kBytesPerFrame + 100 * 100 * kBytesPerPixel);
    EXPECT_EQ(PictureMemoryNeed(animation, TFrameUse::First, 200),
              kBytesPerFrame + 4 * 100 * 100 * kBytesPerPixel);
    EXPECT_EQ(PictureMemoryNeed(animation, TFrameUse::First, 50),
              PictureMemoryNeed(animation, TFrameUse::First));
    // A header may claim anything: the need saturates rather than wrap round to little.
    EXPECT_EQ(PictureMemoryNeed(Size(1ull << 31, 1ull << 31, kMostFramesCounted), TFrameUse::AllMerged),
              ~0ULL);
    EXPECT_EQ(PictureMemoryNeed(TPictureSize{}, TFrameUse::First), 0u);
}

TEST(PageRefusal, NamesThePageAndItsSize) {
    const auto huge = PageRefusal(3, TPageBox{true, 14400, 14400}, kDebian);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->failure, TFailure::PageTooLarge);
    EXPECT_EQ(huge->detail, "3 (200 \u00D7 200 in, 76800 \u00D7 76800 px)");
    // A0 is taller than 16000 pixels at 384 dots per inch, its sides rounded as Ghostscript draws
    // them; A1 fits.
    const auto a0 = PageRefusal(1, TPageBox{true, 2384, 3370}, kDebian);
    ASSERT_TRUE(a0);
    EXPECT_EQ(a0->detail, "1 (33.1 \u00D7 46.8 in, 12715 \u00D7 17973 px)");
    EXPECT_FALSE(PageRefusal(1, TPageBox{true, 1684, 2384}, kDebian));
    EXPECT_FALSE(PageRefusal(1, TPageBox{}, kDebian));
    EXPECT_FALSE(PageRefusal(1, TPageBox{true, 14400, 14400}, TMagickResources{}));
}

// Runs work in a child process of its own and gives the most memory any tool it started took,
// in bytes, or 0 when work returned false: the figure covers those tools alone, whatever ran before.
unsigned long long ToolsPeak(const std::function<bool()>& work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return 0;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // A run folder of its own, removed before it goes; the parent's stays the parent's.
        ForgetRunFoldersForTesting();
        const bool done = work();
        RemoveRunFolders();
        struct rusage usage {};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        const long long peak = done ? usage.ru_maxrss * 1024LL : 0;
        if (::write(pipeEnds[1], &peak, sizeof peak) != static_cast<ssize_t>(sizeof peak)) ::_exit(1);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    long long peak = 0;
    if (child < 0 || ::read(pipeEnds[0], &peak, sizeof peak) != static_cast<ssize_t>(sizeof peak)) peak = 0;
    ::close(pipeEnds[0]);
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return static_cast<unsigned long long>(peak);
}

class Bombs : public test::ConversionSandbox {};

TEST_F(Bombs, FailCleanlyBeforeTheToolTakesTheMemory) {
    // 100000 frames in 2.3 MB took ImageMagick to 9.2 GB as WEBP (5.5 GB as GIF); 34 bytes of WEBP
    // claiming 16383 x 16383 pixels took it to 2 GB before it refused them.
    test::WriteFile(dir_.file("frames.gif"), test::GifOfFrames(100, 100, 100000));
    test::WriteFile(dir_.file("claim.webp"), test::WebpClaiming(16383, 16383));
    const unsigned long long peak = ToolsPeak([&] {
        // A job's share in a batch of several on a machine of a few gigabytes.
        const TJobScope scope(TJobContext{nullptr, 0, nullptr, nullptr, 0, 1024 * kMiB});
        bool right = true;
        for (const char* format : {"WEBP", "GIF", "JPG"}) {
            const TConversionResult frames =
                ConvertImage(Settings(format), dir_.file("frames.gif"), "GIF", 0, "");
            const TConversionResult claim =
                ConvertImage(Settings(format), dir_.file("claim.webp"), "WEBP", 0, "");
            // Only the first frame goes into a JPG: that is no bomb.
            right = right && (frames.failure == TFailure::TooManyFrames) == (std::string(format) != "JPG") &&
                    claim.failure == TFailure::TooLarge && claim.detail == "16383 \u00D7 16383 px";
        }
        return right;
    });
    EXPECT_GT(peak, 0u) << "a bomb was not refused as such";
    EXPECT_LT(peak, 200 * kMiB);
    EXPECT_EQ(FolderEntries(dir_.str()),
              (std::vector<std::string>{"claim.webp", "frames.gif", "frames.jpg"}));
}

TEST_F(Bombs, ImageMagicksFrameListLimitHoldsWhereTheCountWouldMissThem) {
    // Straight to the tool, past the engine's own count: its frame list ends at the job's share.
    test::WriteFile(dir_.file("frames.gif"), test::GifOfFrames(100, 100, 100000));
    const unsigned long long peak = ToolsPeak([&] {
        TMagickContext context;
        context.memoryShare = 128 * kMiB;
        const ToolRun run = RunTool(ToolPath(kMagickTool),
                                    DirectMagickParams(Settings("WEBP"), "GIF", 0, dir_.file("frames.gif"),
                                                       dir_.file("frames.webp"), context));
        return !run.Unfinished() && JudgeMagickOutput(run.output).fails;
    });
    EXPECT_GT(peak, 0u) << "ImageMagick did not fail";
    EXPECT_LT(peak, 512 * kMiB);
    std::filesystem::remove(dir_.file("frames.webp"));
}

TEST_F(Bombs, TheJobsShareReachesImageMagick) {
    // 3000 x 3000 pixels take 72 MB in ImageMagick's cache: beyond a share of 8 MiB (a disk of
    // 32), within what it may take outside a batch.
    test::MakeImage(dir_.file("big.png"), {"-size", "3000x3000", "xc:gray"});
    {
        const TJobScope scope(TJobContext{nullptr, 0, nullptr, nullptr, 0, 8 * kMiB});
        const TConversionResult small = ConvertImage(Settings("PNG"), dir_.file("big.png"), "PNG", 0, "");
        EXPECT_FALSE(small);
        EXPECT_EQ(small.failure, TFailure::ToolMessage);
    }
    EXPECT_TRUE(ConvertImage(Settings("PNG"), dir_.file("big.png"), "PNG", 0, ""));
    EXPECT_EQ(FolderEntries(dir_.str()), (std::vector<std::string>{"big (1).png", "big.png"}));
}

TEST_F(Bombs, AnSvgAtAWidthRendersNearThatWidth) {
    // Rendered at the width as density, 4096 pixels of SVG at 800 came out 34133 wide and failed.
    test::WriteFile(dir_.file("wide.svg"),
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4096 2048\">"
                    "<rect width=\"4096\" height=\"2048\" fill=\"#3d84dd\"/></svg>");
    test::MakeSvg(dir_.file("small.svg"), 120, 60);
    for (const char* name : {"wide", "small"}) {
        for (const char* format : {"PNG", "JPG"}) {
            SCOPED_TRACE(std::string(name) + " to " + format);
            ConvertSettings settings = Settings(format);
            settings.UseWidth = true;
            settings.Width = 800;
            ASSERT_TRUE(ConvertImage(settings, dir_.file(std::string(name) + ".svg"), "SVG", 0, ""));
            const test::ImageProbe image =
                test::Probe(dir_.file(std::string(name) + "." + test::Extension(format)));
            EXPECT_EQ(image.width, 800);
            EXPECT_EQ(image.height, 400);
        }
    }
}

}  // namespace
}  // namespace ornifex
