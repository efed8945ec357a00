#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "sources/Folders.h"

namespace ornifex {

std::optional<TFolderId> FolderIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return TFolderId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool ListFolder(const std::string& folder,
                const std::function<void(const char* name, bool isFolder, bool isLink)>& visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    std::string entryPath;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        bool isFolder = entry->d_type == DT_DIR;
        bool isLink = entry->d_type == DT_LNK;
        // Links and file systems that do not say: ask, following the link.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            entryPath = folder;
            if (entryPath.empty() || entryPath.back() != '/') entryPath += '/';
            entryPath += name;
            struct stat info {};
            if (!isLink) isLink = ::lstat(entryPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
            isFolder = ::stat(entryPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        visit(name, isFolder, isLink);
    }
    ::closedir(dir);
    return true;
}

std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string resolved(real);
    std::free(real);
    return resolved;
}

bool PathTooLong(const std::string& path) { return path.size() >= PATH_MAX; }

}  // namespace ornifex
