#include "sources/FileIntake.h"

#include "engine/ConversionPaths.h"

namespace ornifex {

TFileIntake::TFileIntake(const TFileList& list, DetectFunction detect)
    : FList(list), FDetect(std::move(detect)) {}

namespace {

bool Within(const std::string& path, const std::string& root) {
    if (path.empty() || root.empty()) return false;
    const std::string folder = WithTrailingDelimiter(root);
    return path == root || path.compare(0, folder.size(), folder) == 0;
}

}  // namespace

void TFileIntake::AddPath(const std::string& path) {
    // An empty path would turn into the root folder below and walk the whole disk.
    if (path.empty()) return;
    IndexEarlierOffers();
    if (PathTooLong(path)) {
        LeaveOutTooLong(path);
        return;
    }
    if (!FolderIdentity(WithTrailingDelimiter(path))) {
        AddListItem(path);
        return;
    }
    Walk(path, RealPath(path), path);
}

void TFileIntake::Walk(const std::string& folder, const std::string& root, const std::string& offered) {
    const std::string dir = WithTrailingDelimiter(folder);
    auto id = FolderIdentity(dir);
    if (!id || !FVisited.insert(*id).second) return;
    ListFolder(dir, [&](const char* name, bool isFolder, bool isLink) {
        const std::string path = dir + name;
        // A folder whose own entries could not be named is as far out of reach as a long file.
        if (PathTooLong(isFolder ? path + "/" : path)) {
            LeaveOutTooLong(path);
        } else if (!isFolder) {
            AddListItem(path, offered);
        } else if (!isLink || Within(RealPath(path), root)) {
            Walk(path, root, offered);
        }
    });
}

void TFileIntake::LeaveOutTooLong(const std::string& path) {
    ++FLeftOut;
    FTooLong.push_back(path);
}

std::vector<std::string> TFileIntake::TakeTooLong() {
    auto taken = std::move(FTooLong);
    FTooLong.clear();
    return taken;
}

void TFileIntake::IndexEarlierOffers() {
    for (; FIndexed < FNew.size(); ++FIndexed) FNewPaths.insert(FNew[FIndexed]->FileName);
}

void TFileIntake::AddListItem(const std::string& path, const std::string& offered) {
    if (FList.Contains(path) || FNewPaths.count(path)) return;
    std::string format = FDetect(path);
    if (format.empty()) {
        ++FLeftOut;
        return;
    }
    auto info = std::make_unique<TFileInfo>();
    info->FileName = path;
    info->Title = FileNameOf(path);
    info->Format = std::move(format);
    info->Root = offered;
    FNew.push_back(std::move(info));
}

std::vector<std::unique_ptr<TFileInfo>> TFileIntake::TakeNew() {
    FNewPaths.clear();
    FIndexed = 0;
    auto taken = std::move(FNew);
    FNew.clear();
    return taken;
}

}  // namespace ornifex
