#include <sys/stat.h>

#include "app/FolderIdentity.h"

namespace ornifex {

std::optional<TFolderId> FolderIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return TFolderId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace ornifex
