#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/ProcessRunner.h"
#include "engine/SpecialFolders.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

using test::ScopedEnv;
using test::TempDir;
using test::WriteFile;
namespace fs = std::filesystem;

// Removes a variable for the object's lifetime.
class ScopedUnset {
public:
    explicit ScopedUnset(std::string name) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        unsetenv(name_.c_str());
    }
    ~ScopedUnset() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
    }
    ScopedUnset(const ScopedUnset&) = delete;
    ScopedUnset& operator=(const ScopedUnset&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

class SpecialFoldersTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv home{"HOME", dir.file("home")};
    ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
};

TEST_F(SpecialFoldersTest, DesktopFromUserDirsElseHomeDesktop) {
    EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), dir.file("home") + "/Desktop");

    fs::create_directories(dir.path() / "config");
    WriteFile(dir.file("config/user-dirs.dirs"),
              "# written by xdg-user-dirs-update\n"
              "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
              "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), dir.file("home") + "/Schreibtisch");

    WriteFile(dir.file("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"/srv/desk top/\"\n");
    EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), "/srv/desk top");

    // A value that is neither absolute nor under $HOME is not a folder name.
    WriteFile(dir.file("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"Desktop2\"\n");
    EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), dir.file("home") + "/Desktop");

    // Without XDG_CONFIG_HOME the file is looked for in ~/.config.
    ScopedUnset noConfig("XDG_CONFIG_HOME");
    fs::create_directories(dir.path() / "home/.config");
    WriteFile(dir.file("home/.config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), dir.file("home") + "/Bureau");
}

TEST_F(SpecialFoldersTest, FontsAreTheExistingFontFolders) {
    std::string system;
    for (const char* folder : {"/usr/local/share/fonts", "/usr/share/fonts"}) {
        if (!fs::is_directory(folder)) continue;
        system += std::string(":") + folder;
    }
    const std::string expectedSystem = system.empty() ? "" : system.substr(1);
    EXPECT_EQ(GetSpecialFolder(CSIDL_FONTS), expectedSystem);

    fs::create_directories(dir.path() / "home/.fonts");
    fs::create_directories(dir.path() / "home/.local/share/fonts");
    EXPECT_EQ(GetSpecialFolder(CSIDL_FONTS),
              dir.file("home/.local/share/fonts") + ":" + dir.file("home/.fonts") + system);
}

TEST_F(SpecialFoldersTest, CacheFromXdgCacheHomeElseHomeCache) {
    {
        ScopedEnv cache("XDG_CACHE_HOME", dir.file("cache") + "/");
        EXPECT_EQ(GetSpecialFolder(CSIDL_INTERNET_CACHE), dir.file("cache"));
    }
    {
        ScopedEnv relative("XDG_CACHE_HOME", "relative/cache");
        EXPECT_EQ(GetSpecialFolder(CSIDL_INTERNET_CACHE), dir.file("home") + "/.cache");
    }
    ScopedUnset none("XDG_CACHE_HOME");
    EXPECT_EQ(GetSpecialFolder(CSIDL_INTERNET_CACHE), dir.file("home") + "/.cache");
    EXPECT_EQ(GetSpecialFolder(7), "");
}

TEST_F(SpecialFoldersTest, WorkFolderIsTheProgramsOwnAndIsCreated) {
    ScopedEnv cache("XDG_CACHE_HOME", dir.file("fresh/cache"));
    EXPECT_EQ(WorkFolder(), dir.file("fresh/cache") + "/Ornifex/");
    EXPECT_TRUE(fs::is_directory(dir.path() / "fresh/cache/Ornifex"));
    EXPECT_EQ(WorkFolder(), dir.file("fresh/cache") + "/Ornifex/");  // already there

    // Computed afresh at each use.
    ScopedEnv other("XDG_CACHE_HOME", dir.file("other"));
    EXPECT_EQ(WorkFolder(), dir.file("other") + "/Ornifex/");
}

}  // namespace
}  // namespace ornifex
