#include "appcore/FileIntake.h"

#include "engine/ConversionPaths.h"

namespace ornifex {

TFileIntake::TFileIntake(const TFileList& list, DetectFunction detect)
    : FList(list), FDetect(std::move(detect)) {}

void TFileIntake::AddPath(const std::string& path) {
    // An empty path would turn into the root folder below and walk the whole disk.
    if (path.empty()) return;
    const std::string dir = WithTrailingDelimiter(path);

    auto id = FolderIdentity(dir);
    if (!id) {
        AddListItem(path);
        return;
    }
    if (!FVisited.insert(*id).second) return;
    ListFolder(dir, [&](const char* name, bool isFolder) {
        if (isFolder)
            AddPath(dir + name);
        else
            AddListItem(dir + name);
    });
}

void TFileIntake::AddListItem(const std::string& path) {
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
    FNewPaths.insert(info->FileName);
    FNew.push_back(std::move(info));
}

std::vector<std::unique_ptr<TFileInfo>> TFileIntake::TakeNew() {
    FNewPaths.clear();
    auto taken = std::move(FNew);
    FNew.clear();
    return taken;
}

}  // namespace ornifex
