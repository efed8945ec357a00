#pragma once
// Which folder a path leads to, after following links: lets a walk notice a folder it has seen.
#include <cstdint>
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

// Empty when the path cannot be examined.
std::optional<TFolderId> FolderIdentity(const std::string& path);

}  // namespace ornifex
