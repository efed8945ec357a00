#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

#include "engine/SpecialFolders.h"

namespace ornifex {

namespace {

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A base folder from the environment counts only when absolute, as the XDG rules say.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return StripTrailingSlashes(value);
}

std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return StripTrailingSlashes(found->pw_dir);
    return {};
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DESKTOP_DIR from user-dirs.dirs: a line XDG_DESKTOP_DIR="$HOME/..." or an absolute path.
std::string DesktopFromUserDirs(const std::string& home) {
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    std::string result;
    const std::string key = "XDG_DESKTOP_DIR=";
    while (std::getline(in, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            unescaped += value[i];
        }
        if (unescaped.compare(0, 5, "$HOME") == 0 && (unescaped.size() == 5 || unescaped[5] == '/'))
            unescaped = home + unescaped.substr(5);
        if (!unescaped.empty() && unescaped[0] == '/')
            result = StripTrailingSlashes(unescaped);  // last one wins
    }
    return result;
}

// A folder that only root and this user can change: theirs, and writable by no one else unless it
// is sticky (as /tmp), where no one else can move or remove what is in it.
bool Guarded(const struct stat& st) {
    return S_ISDIR(st.st_mode) && (st.st_uid == 0 || st.st_uid == ::geteuid()) &&
           ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0);
}

struct TOpenFolder {
    int fd = -1;
    std::string path;  // links resolved
};

// folder with the links in its name resolved, opened from the root down through guarded folders
// only and following no link on the way: no one else can put another folder under that name later.
// fd -1 when some folder on the way is not guarded.
TOpenFolder OpenGuardedFolder(const std::string& folder) {
    TOpenFolder result;
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (!resolved) return result;
    const std::string path = resolved;
    std::free(resolved);
    // Held as paths alone: a folder on the way need only be searchable, not listable.
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t start = 1; fd >= 0;) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !Guarded(st)) {
            ::close(fd);
            return result;
        }
        if (start >= path.size()) break;
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const int next = ::openat(fd, path.substr(start, end - start).c_str(),
                                  O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
        start = end + 1;
    }
    if (fd < 0) return result;
    result.fd = fd;
    result.path = path == "/" ? std::string() : path;
    return result;
}

// name in parent as this user's private folder, made when missing: taken only when it is a folder,
// not a link, of this user's alone (0700).
bool PrivateFolderIn(int parent, const std::string& name) {
    const bool made = ::mkdirat(parent, name.c_str(), 0700) == 0;
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool own = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    // One just made may lack the owner's rights under a strange umask; one found as it is must be so.
    if (own && (st.st_mode & 0777) != 0700) own = made && ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return own;
}

// Makes each missing level of folder (a fresh account may lack its cache folder).
void MakeLevels(const std::string& folder) {
    for (std::size_t pos = 1; pos != std::string::npos;) {
        pos = folder.find('/', pos + 1);
        if (::mkdir(folder.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST) break;
    }
}

// folder is a folder, not a link, of this user's alone.
bool OwnPrivateFolder(const std::string& folder) {
    struct stat st {};
    return !folder.empty() && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

std::string FindWorkFolder(const std::string& cache, const std::string& temp) {
    MakeLevels(cache);
    if (const TOpenFolder folder = OpenGuardedFolder(cache); folder.fd >= 0) {
        const bool own = PrivateFolderIn(folder.fd, "Ornifex");
        ::close(folder.fd);
        if (own) return folder.path + "/Ornifex/";
    }
    const std::string uid = std::to_string(::geteuid());
    for (const std::string& base : {temp, std::string("/tmp")}) {
        if (base.empty()) continue;
        const TOpenFolder folder = OpenGuardedFolder(base);
        if (folder.fd < 0) continue;
        // Names another user took first are passed over.
        for (int n = 0; n < 100; ++n) {
            const std::string name = "ornifex-" + uid + (n == 0 ? std::string() : "-" + std::to_string(n));
            if (!PrivateFolderIn(folder.fd, name)) continue;
            ::close(folder.fd);
            return folder.path + "/" + name + "/";
        }
        ::close(folder.fd);
    }
    return {};
}

std::mutex gWorkMutex;
std::string gWorkKey;     // the settings the last answer was found for; guarded by gWorkMutex
std::string gWorkFolder;  // that answer; guarded by gWorkMutex

}  // namespace

std::string GetSpecialFolder(int csidl) {
    const std::string home = HomeFolder();
    switch (csidl) {
        case CSIDL_DESKTOP: {
            std::string desktop = DesktopFromUserDirs(home);
            return desktop.empty() ? home + "/Desktop" : desktop;
        }
        case CSIDL_FONTS: {
            std::string list;
            for (const std::string& folder :
                 {home + "/.local/share/fonts", home + "/.fonts", std::string("/usr/local/share/fonts"),
                  std::string("/usr/share/fonts")}) {
                if (!IsFolder(folder)) continue;
                if (!list.empty()) list += ':';
                list += folder;
            }
            return list;
        }
        case CSIDL_INTERNET_CACHE: {
            std::string cache = AbsoluteEnv("XDG_CACHE_HOME");
            return cache.empty() ? home + "/.cache" : cache;
        }
        default:
            return {};
    }
}

std::string WorkFolder() {
    // What lies in the work folder is trusted (a journal there says what to delete), so it must be a
    // folder no one else can change or move; else a private one in the temporary folder, the same
    // for each of this user's programs so that one can clean up after another.
    const std::string cache = GetSpecialFolder(CSIDL_INTERNET_CACHE);
    const std::string temp = AbsoluteEnv("TMPDIR");
    const std::string key = cache + '\0' + temp + '\0' + std::to_string(::geteuid());
    // Every conversion asks several times. Once the folders on the way are found guarded, only root
    // or this user can change them, so the last answer holds while it is still a private folder.
    std::lock_guard lock(gWorkMutex);
    if (key == gWorkKey && OwnPrivateFolder(gWorkFolder)) return gWorkFolder;
    gWorkKey = key;
    gWorkFolder = FindWorkFolder(cache, temp);
    return gWorkFolder;
}

std::string UserDataFolder() {
    const std::string data = AbsoluteEnv("XDG_DATA_HOME");
    return data.empty() ? HomeFolder() + "/.local/share" : data;
}

std::string UserConfigFolder() {
    const std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    return config.empty() ? HomeFolder() + "/.config" : config;
}

std::vector<std::string> SystemConfigFolders() {
    std::vector<std::string> folders;
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    const std::string list = value && *value ? value : "/etc/xdg";
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string folder = StripTrailingSlashes(list.substr(start, end - start));
        if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

}  // namespace ornifex
