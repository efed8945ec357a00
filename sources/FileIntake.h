#pragma once
// Which offered paths become rows: folders walked depth-first, hidden entries included;
// a path already listed or without a format name refused. No toolkit here; window thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "sources/FileList.h"
#include "sources/Folders.h"

namespace ornifex {

using DetectFunction = std::function<std::string(const std::string& path)>;

// One offer of paths (one drop, or the command line). Collects the new records in the
// order they were found; the caller appends them to the list.
class TFileIntake {
public:
    TFileIntake(const TFileList& list, DetectFunction detect);

    // A folder is walked; anything else goes to AddListItem unchanged. Inside the walk a link to a
    // folder is followed only when it leads to somewhere within path, so that no output lands
    // outside the folder offered; path itself may be such a link.
    void AddPath(const std::string& path);
    std::vector<std::unique_ptr<TFileInfo>> TakeNew();
    // Files offered so far that were not listed: not recognised as images, or their paths too long
    // (listed ones and repeats not counted).
    int LeftOut() const { return FLeftOut; }
    // The paths among them that are too long for the system to open, files or folders, in the order
    // they were met; taken once.
    std::vector<std::string> TakeTooLong();

private:
    // root: where links may lead (the offered folder, resolved); offered: the folder as offered.
    void Walk(const std::string& folder, const std::string& root, const std::string& offered);
    void AddListItem(const std::string& path, const std::string& offered = {});
    void LeaveOutTooLong(const std::string& path);
    void IndexEarlierOffers();

    const TFileList& FList;
    DetectFunction FDetect;
    std::vector<std::unique_ptr<TFileInfo>> FNew;
    int FLeftOut = 0;
    std::vector<std::string> FTooLong;
    // Views of the FileName of records that earlier offers found. One offer never meets a path
    // twice (each folder is entered once), so its own records join only when the next offer starts:
    // a single dropped folder of many files costs no lookups here.
    std::unordered_set<std::string_view> FNewPaths;
    std::size_t FIndexed = 0;  // FNew[0, FIndexed) are in FNewPaths
    // Folders entered during this offer: a link back up ends the walk there.
    std::unordered_set<TFolderId, TFolderIdHash> FVisited;
};

}  // namespace ornifex
