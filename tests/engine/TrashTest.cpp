// The desktop's trash through GIO, on the home's file system and on another one. Each case runs
// in a child whose HOME and XDG_DATA_HOME are the test's own, set before GIO first reads them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "engine/Trash.h"
#include "tests/engine/support/Images.h"
#include "tests/support/Images.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// The child's exit status: 0 when the trash took the file.
int TrashInChild(const std::string& home, const std::string& path) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        const TTrashOutcome outcome = MoveToTrash(path);
        if (!outcome.ok) fprintf(stderr, "%s\n", outcome.error.c_str());
        _exit(outcome.ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

// A "DeletionDate=YYYY-MM-DDThh:mm:ss" line, as the freedesktop.org trash standard writes it.
bool IsDeletionDate(const std::string& info) {
    const std::string key = "\nDeletionDate=";
    const std::size_t at = info.find(key);
    if (at == std::string::npos) return false;
    const std::string_view date = std::string_view(info).substr(at + key.size());
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    if (date.size() < kShape.size()) return false;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = date[i] >= '0' && date[i] <= '9';
        if (kShape[i] == 'd' ? !digit : date[i] != kShape[i]) return false;
    }
    return true;
}

// The bytes stand in files/, and the info file names where they were and when they went.
void ExpectEntry(const std::string& trash, const std::string& name, const std::string& bytes,
                 const std::string& path) {
    EXPECT_EQ(ReadFile(trash + "/files/" + name), bytes);
    const std::string info = ReadFile(trash + "/info/" + name + ".trashinfo");
    EXPECT_NE(info.find("[Trash Info]\nPath=" + path + "\n"), std::string::npos) << info;
    EXPECT_TRUE(IsDeletionDate(info)) << info;
}

TEST(Trash, OnTheHomeFileSystemTheHomeTrashTakesIt) {
    const test::TempDir dir;
    const std::string photo = dir.file("photo 1.jpg");
    WriteFile(photo, std::string("\xff\xd8 bytes\0 kept", 14));
    ASSERT_EQ(TrashInChild(dir.str(), photo), 0);
    EXPECT_FALSE(fs::exists(photo));
    // The path as a URI path: the blank escaped.
    ExpectEntry(dir.file("data/Trash"), "photo 1.jpg", std::string("\xff\xd8 bytes\0 kept", 14),
                dir.file("photo%201.jpg"));
    // A second of the same name gets a name of its own there.
    WriteFile(photo, "second");
    ASSERT_EQ(TrashInChild(dir.str(), photo), 0);
    EXPECT_EQ(test::FolderEntries(dir.file("data/Trash/files")).size(), 2u);
}

// A file system of its own, mounted for the test: ext2 in a file through a loop device (GIO
// refuses to trash on tmpfs, which it counts among the system's internal mounts).
class TMountedDisk {
public:
    explicit TMountedDisk(const test::TempDir& dir) : FPoint(dir.file("mnt")) {
        fs::create_directories(FPoint);
        const std::string image = dir.file("disk.img");
        fs::resize_file((WriteFile(image, ""), image), 8 << 20);
        FMounted = fs::exists("/usr/sbin/mke2fs") && fs::exists("/bin/mount") &&
                   test::Execute({"/usr/sbin/mke2fs", "-q", "-F", image}).status == 0 &&
                   test::Execute({"/bin/mount", "-o", "loop", image, FPoint}).status == 0;
    }
    ~TMountedDisk() {
        if (FMounted) test::Execute({"/bin/umount", FPoint});
    }
    TMountedDisk(const TMountedDisk&) = delete;
    TMountedDisk& operator=(const TMountedDisk&) = delete;
    bool mounted() const { return FMounted; }

private:
    std::string FPoint;
    bool FMounted = false;
};

TEST(Trash, OnAnotherFileSystemItsOwnTrashAtTheTopTakesIt) {
    const test::TempDir dir;
    const TMountedDisk disk(dir);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    const std::string photo = dir.file("mnt/album/photo.jpg");
    fs::create_directories(dir.file("mnt/album"));
    WriteFile(photo, "bytes of another file system");
    ASSERT_EQ(TrashInChild(dir.str(), photo), 0);
    EXPECT_FALSE(fs::exists(photo));
    // Relative to the top, as the freedesktop.org trash rules ask of such trashes.
    ExpectEntry(dir.file("mnt/.Trash-" + std::to_string(getuid())), "photo.jpg",
                "bytes of another file system", "album/photo.jpg");
    EXPECT_FALSE(fs::exists(dir.file("data/Trash/files/photo.jpg"))) << "copied across to the home";
}

TEST(Trash, WhatCannotBeTrashedStaysWhereItWas) {
    const test::TempDir dir;
    EXPECT_EQ(TrashInChild(dir.str(), dir.file("missing.jpg")), 1);
    // GIO keeps no trash on a tmpfs: the file is left as it was, never deleted.
    fs::create_directories(dir.file("mnt"));
    if (::mount("tmpfs", dir.file("mnt").c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    WriteFile(dir.file("mnt/photo.jpg"), "kept");
    const int status = TrashInChild(dir.str(), dir.file("mnt/photo.jpg"));
    const std::string left = fs::exists(dir.file("mnt/photo.jpg")) ? ReadFile(dir.file("mnt/photo.jpg")) : "";
    ::umount2(dir.file("mnt").c_str(), MNT_DETACH);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(left, "kept");
}

}  // namespace
}  // namespace ornifex
