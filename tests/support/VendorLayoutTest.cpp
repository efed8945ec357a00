#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(VendorLayout, EveryToolLinkLeadsToAnExecutable) {
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    for (const char* tool : {"magick", "cjpeg", "gs", "heif-enc", "cjxl", "djxl"}) {
        const fs::path link = exe.parent_path() / "vendor" / tool;
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_EQ(access(link.c_str(), X_OK), 0)
            << link << " -> " << fs::read_symlink(link) << ": install the tools with scripts/install-deps.sh";
    }
}
