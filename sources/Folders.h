#pragma once
// Folder access for the list's walk: which folder a path leads to, and a folder's entries.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ornifex {

struct TFolderId {
    std::uint64_t Device = 0;
    std::uint64_t Node = 0;
    bool operator==(const TFolderId&) const = default;
};

struct TFolderIdHash {
    std::size_t operator()(const TFolderId& id) const noexcept {
        return std::hash<std::uint64_t>()(id.Device * 0x9E3779B97F4A7C15ull ^ id.Node);
    }
};

// The folder path leads to after following links; empty when it is no folder one can examine.
std::optional<TFolderId> FolderIdentity(const std::string& path);

// Calls visit with each entry's name (without "." and "..", hidden ones included) in the order
// the file system gives them, whether it is a folder, links followed, and whether it is a link.
// False when the folder cannot be read.
bool ListFolder(const std::string& folder,
                const std::function<void(const char* name, bool isFolder, bool isLink)>& visit);

// The path with every link resolved, "" when it cannot be.
std::string RealPath(const std::string& path);

// Whether the system refuses path for its length alone: no call can open it.
bool PathTooLong(const std::string& path);

}  // namespace ornifex
