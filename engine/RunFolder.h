#pragma once
// The running program's private folder inside the work folder, each conversion's own folder inside
// that, and the journal of the files a conversion has made in users' folders but not finished.
// Several programs may share one work folder (each desktop action starts one), so nothing of one
// run is ever named where another could name it too. Any thread.
#include <string>

namespace ornifex {

// This program's run folder in the current work folder, with a trailing delimiter: created on
// first use under a unique name and held by a lock on a file inside it for as long as the program
// runs. "" when it cannot be made.
std::string RunFolder();

// Removes every run folder this program made, with all it holds (at the program's end).
void RemoveRunFolders();

// Removes the run folders in the current work folder whose program no longer runs, and the
// unfinished files their journals name (a run killed outright leaves them).
void RemoveStaleRunFolders();

// A folder of one conversion's own inside the run folder, removed with everything in it when the
// object goes.
class TScratchFolder {
public:
    TScratchFolder();
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    bool ok() const { return !FPath.empty(); }
    const std::string& path() const { return FPath; }  // with a trailing delimiter; "" when not made

private:
    std::string FPath;
};

// The journal: a file just made at path (a reserved output name or a tool's unfinished file), and
// the moment it is finished with (kept, renamed into place or removed). The files of a stale run's
// journal that are still the very files it made are removed with its folder.
struct TJournalEntry {
    unsigned long long device = 0;
    unsigned long long inode = 0;
};
TJournalEntry JournalMade(const std::string& path);
void JournalDone(const TJournalEntry& entry);

}  // namespace ornifex
