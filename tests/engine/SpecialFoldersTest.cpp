#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/ConversionPaths.h"
#include "engine/ProcessRunner.h"
#include "engine/SpecialFolders.h"
#include "tests/engine/support/Images.h"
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

// What lies in the work folder is trusted (a journal there says what to delete), so a cache folder
// that someone else could fill or swap is not used: a private folder in the temporary folder is.
TEST_F(SpecialFoldersTest, AWorkFolderSomeoneElseCouldChangeIsNotUsed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make folders that another user owns";
    const uid_t nobody = 65534;
    const auto own = [](const std::string& folder, uid_t owner, mode_t mode) {
        fs::create_directories(folder);
        EXPECT_EQ(::chown(folder.c_str(), owner, owner), 0);
        EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
    };
    struct Case {
        const char* what;
        std::function<void(const std::string& cache)> make;
    };
    const std::vector<Case> cases{
        {"a cache folder another user owns", [&](const std::string& cache) { own(cache, nobody, 0755); }},
        {"a folder on the way that others may write",
         [&](const std::string& cache) {
             own(cache, 0, 0700);
             own(FolderOf(cache), 0, 0777);
         }},
        {"a link to another user's folder",
         [&](const std::string& cache) {
             own(cache, 0, 0700);
             own(cache + ".theirs", nobody, 0700);
             fs::create_directory_symlink(cache + ".theirs", cache + "/Ornifex");
         }},
        {"a link to a folder of this user's",
         [&](const std::string& cache) {
             own(cache, 0, 0700);
             own(cache + ".mine", 0, 0700);
             fs::create_directory_symlink(cache + ".mine", cache + "/Ornifex");
         }},
        {"a work folder another user owns",
         [&](const std::string& cache) {
             own(cache, 0, 0700);
             own(cache + "/Ornifex", nobody, 0700);
         }},
        {"a work folder others may enter",
         [&](const std::string& cache) { own(cache + "/Ornifex", 0, 0755); }},
    };
    const TempDir temp;
    const ScopedEnv tmpdir("TMPDIR", temp.str());
    const std::string fallback = temp.file("ornifex-0") + "/";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string cache = dir.file("case" + std::to_string(i) + "/cache");
        cases[i].make(cache);
        const ScopedEnv env("XDG_CACHE_HOME", cache);
        EXPECT_EQ(WorkFolder(), fallback);
        for (const char* target : {".theirs", ".mine"})
            EXPECT_TRUE(!fs::exists(cache + target) || fs::is_empty(cache + target))
                << "written through the link";
    }
    struct stat st {};
    ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & 0777) == 0700);

    // The fallback's own name taken by another user first: the next free one.
    fs::remove(fallback);
    own(fallback, nobody, 0700);
    const ScopedEnv theirs("XDG_CACHE_HOME", dir.file("case0/cache"));
    EXPECT_EQ(WorkFolder(), temp.file("ornifex-0-1") + "/");
    // This user's own private cache folder is used as it is.
    own(dir.file("good/cache/Ornifex"), 0, 0700);
    const ScopedEnv good("XDG_CACHE_HOME", dir.file("good/cache"));
    EXPECT_EQ(WorkFolder(), dir.file("good/cache/Ornifex") + "/");

    // For another user too, whose folders on the way need only be searchable, not listable.
    ASSERT_EQ(::chmod(dir.str().c_str(), 0711), 0);
    own(dir.file("searchable"), 0, 0711);
    own(dir.file("searchable/cache"), nobody, 0700);
    const ScopedEnv searchable("XDG_CACHE_HOME", dir.file("searchable/cache"));
    EXPECT_EQ(
        test::InChildWithoutRoot([&] { return WorkFolder() == dir.file("searchable/cache/Ornifex") + "/"; }),
        0);
}

}  // namespace
}  // namespace ornifex
