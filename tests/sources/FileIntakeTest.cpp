#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "sources/FileIntake.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

using test::TempDir;
using test::WriteFile;

// Names a format from the extension alone: these tests are about which paths are offered.
std::string ByExtension(const std::string& path) {
    auto ends = [&](const char* ext) {
        std::string e(ext);
        return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".jpg")) return "JPG";
    if (ends(".png")) return "PNG";
    return "";
}

std::vector<std::string> Offer(TFileList& list, const std::vector<std::string>& paths) {
    TFileIntake intake(list, ByExtension);
    for (const auto& p : paths) intake.AddPath(p);
    std::vector<std::string> added;
    for (auto& info : intake.TakeNew()) {
        added.push_back(info->FileName);
        list.Append(std::move(info), TRowStatus::Ready);
    }
    return added;
}

std::vector<std::string> FileNames(const TFileList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Row(i).Info->FileName);
    return names;
}

TEST(FileIntake, FolderWalkKeepsImagesOnlyWithHiddenFilesAndSubFolders) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub" / "deeper");
    WriteFile(dir.file("a.jpg"), "x");
    WriteFile(dir.file("notes.txt"), "x");
    WriteFile(dir.file(".hidden.png"), "x");
    WriteFile(dir.file("sub/b.png"), "x");
    WriteFile(dir.file("sub/deeper/c.jpg"), "x");

    TFileList list;
    // A folder offered with its trailing delimiter gives the same rows, one delimiter each.
    for (const std::string& offered : {dir.str(), dir.str() + "/"}) {
        list.Clear();
        auto added = Offer(list, {offered});
        std::vector<std::string> expected = {dir.file("a.jpg"), dir.file(".hidden.png"),
                                             dir.file("sub/b.png"), dir.file("sub/deeper/c.jpg")};
        auto sorted = added;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << offered;
        // Depth first: a sub-folder's files come together, where the sub-folder was met.
        auto b = std::find(added.begin(), added.end(), dir.file("sub/b.png"));
        auto c = std::find(added.begin(), added.end(), dir.file("sub/deeper/c.jpg"));
        ASSERT_NE(b, added.end());
        ASSERT_NE(c, added.end());
        EXPECT_EQ(std::abs(static_cast<int>(c - b)), 1) << "sub/ holds only b.png and deeper/";
    }
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Row(i).Info->Title,
                  std::filesystem::path(list.Row(i).Info->FileName).filename().string());
}

TEST(FileIntake, DuplicatesAreExactAndCaseSensitive) {
    TempDir dir;
    WriteFile(dir.file("cat.png"), "x");
    WriteFile(dir.file("CAT.png"), "x");
    TFileList list;
    EXPECT_EQ(Offer(list, {dir.file("cat.png"), dir.file("cat.png")}).size(), 1u);
    EXPECT_TRUE(Offer(list, {dir.file("cat.png")}).empty());
    EXPECT_EQ(Offer(list, {dir.file("CAT.png")}).size(), 1u);
    // Another spelling of the same file is another path.
    EXPECT_EQ(Offer(list, {dir.str() + "/./cat.png"}).size(), 1u);
    EXPECT_EQ(list.Count(), 3);
    // A folder whose files are listed adds nothing new.
    EXPECT_TRUE(Offer(list, {dir.str()}).empty());
    // Within one offer too, whichever comes first: a folder and a file in it, or the folder twice.
    for (const std::vector<std::string>& offer :
         {std::vector<std::string>{dir.str(), dir.file("cat.png")},
          std::vector<std::string>{dir.file("cat.png"), dir.str(), dir.str() + "/"}}) {
        TFileList fresh;
        EXPECT_EQ(Offer(fresh, offer).size(), 2u) << offer.front();
    }
}

TEST(FileIntake, OfferedFileIsKeptAsGivenAndMissingFilesGoToDetection) {
    TempDir dir;
    TFileList list;
    // Detection decides alone: here a missing file named like an image gets a row.
    auto added = Offer(list, {dir.file("missing.jpg"), dir.file("missing.txt"), ""});
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(list.Row(0).Info->FileName, dir.file("missing.jpg"));
    EXPECT_EQ(list.Row(0).Info->Title, "missing.jpg");
    EXPECT_EQ(list.Row(0).Info->Format, "JPG");
    EXPECT_EQ(list.Row(0).Status, TRowStatus::Ready);
}

TEST(FileIntake, FolderLinkLoopEndsAndLinkedFilesAreListedOnce) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "a" / "b");
    WriteFile(dir.file("a/one.jpg"), "x");
    WriteFile(dir.file("a/b/two.png"), "x");
    std::filesystem::create_directory_symlink(dir.path() / "a", dir.path() / "a" / "b" / "up");
    std::filesystem::create_directory_symlink(dir.path() / "a" / "b", dir.path() / "a" / "b" / "self");
    TFileList list;
    auto added = Offer(list, {dir.file("a")});
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<std::string>{dir.file("a/b/two.png"), dir.file("a/one.jpg")}));
}

// Permissions do not bind root: as root, the walk runs in a child that has given them up.
bool OffersOnlyTheReadableFile(const TempDir& dir) {
    TFileList list;
    return Offer(list, {dir.str()}) == std::vector<std::string>{dir.file("y.jpg")};
}

TEST(FileIntake, UnreadableFolderIsSkipped) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "locked");
    WriteFile(dir.file("locked/x.jpg"), "x");
    WriteFile(dir.file("y.jpg"), "x");
    std::filesystem::permissions(dir.path() / "locked", std::filesystem::perms::none);
    if (geteuid() != 0) {
        EXPECT_TRUE(OffersOnlyTheReadableFile(dir));
        return;
    }
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all |
                                                 std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
        _exit(dropped && OffersOnlyTheReadableFile(dir) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FileList, RemovingRowsKeepsOrderAndFreesTheirPaths) {
    TFileList list;
    for (const char* name : {"/1.jpg", "/2.jpg", "/3.jpg", "/4.jpg", "/5.jpg"}) {
        auto info = std::make_unique<TFileInfo>();
        info->FileName = name;
        list.Append(std::move(info), TRowStatus::Ready);
    }
    list.RemoveMarked({false, true, false, true, false});
    EXPECT_EQ(FileNames(list), (std::vector<std::string>{"/1.jpg", "/3.jpg", "/5.jpg"}));
    EXPECT_FALSE(list.Contains("/2.jpg"));
    EXPECT_TRUE(list.Contains("/3.jpg"));
    list.Remove(0, 1);
    EXPECT_EQ(FileNames(list), std::vector<std::string>{"/5.jpg"});
    EXPECT_FALSE(list.Contains("/1.jpg"));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Contains("/5.jpg"));
}

}  // namespace
}  // namespace ornifex
