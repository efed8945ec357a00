#include "app/FileIntake.h"

#include <filesystem>
#include <system_error>

namespace ornifex {

namespace {

bool IsDelimiter(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/' || c == ':';
#else
    return c == '/';
#endif
}

constexpr char kDelimiter =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

}  // namespace

TFileIntake::TFileIntake(const TFileList& list, DetectFunction detect)
    : FList(list), FDetect(std::move(detect)) {}

void TFileIntake::AddPath(const std::string& path) {
    // An empty path would turn into the root folder below and walk the whole disk.
    if (path.empty()) return;
    std::string dir = path;
    if (!IsDelimiter(dir.back())) dir += kDelimiter;

    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        AddListItem(path);
        return;
    }
    auto id = FolderIdentity(dir);
    if (!id || !FVisited.insert(*id).second) return;

    std::filesystem::directory_iterator it(dir, ec);
    if (ec) return;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::string entry = dir + it->path().filename().string();
        std::error_code kindError;
        if (it->is_directory(kindError))
            AddPath(entry);
        else
            AddListItem(entry);
    }
}

void TFileIntake::AddListItem(const std::string& path) {
    if (FList.Contains(path) || FNewPaths.count(path)) return;
    std::string format = FDetect(path);
    if (format.empty()) return;
    auto info = std::make_unique<TFileInfo>();
    info->FileName = path;
    info->Title = FileTitle(path);
    info->Format = std::move(format);
    FNewPaths.insert(path);
    FNew.push_back(std::move(info));
}

std::vector<std::unique_ptr<TFileInfo>> TFileIntake::TakeNew() {
    FNewPaths.clear();
    auto taken = std::move(FNew);
    FNew.clear();
    return taken;
}

}  // namespace ornifex
