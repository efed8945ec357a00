#include "engine/ConversionPaths.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace ornifex {

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string KeptFolder(const std::string& output, const std::string& root, const std::string& file) {
    std::string plainRoot = root;
    while (plainRoot.size() > 1 && plainRoot.back() == '/') plainRoot.pop_back();
    const std::string rootFolder = WithTrailingDelimiter(plainRoot);
    const std::string fileFolder = FolderOf(file);
    std::string folder = WithTrailingDelimiter(output);
    const std::string rootName = FileNameOf(plainRoot);
    if (!rootName.empty()) folder += rootName + "/";
    // A file from elsewhere keeps no folders rather than some other path's.
    if (fileFolder.compare(0, rootFolder.size(), rootFolder) != 0) return folder;
    return folder + fileFolder.substr(rootFolder.size());
}

std::string BaseNameOf(const std::string& path) {
    std::string name = FileNameOf(path);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string AbsolutePath(const std::string& path, const std::string& currentFolder) {
    if (path.empty() || path.front() == '/' || currentFolder.empty()) return path;
    if (currentFolder.back() == '/') return currentFolder + path;
    return currentFolder + '/' + path;
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    return AbsolutePath(path, ec ? std::string() : current.string());
}

bool FileStands(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

bool EntryStands(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

int MakeFolder(const std::string& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return 0;
    fs::create_directories(folder, ec);
    std::error_code check;
    if (fs::is_directory(folder, check)) return 0;
    return ec ? ec.value() : ENOTDIR;
}

bool IsNonEmptyFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    const auto size = fs::file_size(path, ec);
    return !ec && size > 0;
}

void RemoveFileQuietly(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status) || fs::is_directory(status)) return;
    fs::remove(path, ec);
}

std::string WithTrailingDelimiter(std::string path) {
    const bool ends = !path.empty() && path.back() == '/';
    if (!ends) path += kPathDelimiter;
    return path;
}

}  // namespace ornifex
