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

// Removes the run folders of this user's in the current work folder whose program no longer runs,
// and the unfinished files their journals name (a run killed outright leaves them).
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
    int error() const { return FError; }               // why it could not be made (errno)

private:
    std::string FPath;
    int FError = 0;
};

// The journal: a file just made in a user's folder, and the moment it is finished with (kept,
// renamed into place or removed). When a stale run's folder goes, the files its journal lists as
// unfinished go too, each only while it is the very file the run made (the same device and inode):
// a reserved name only while it is still empty and untouched, a hidden copy whatever it holds.
enum class TJournalKind { Reservation, Copy };
struct TJournalEntry {
    unsigned long long id = 0;  // 0: not listed
};
// fd: the file made at path, held open, whose identity is recorded (never what path names later).
TJournalEntry JournalMade(const std::string& path, TJournalKind kind, int fd);
void JournalDone(const TJournalEntry& entry);

// For a forked child that plays another program in a test: forgets the run folders it inherited,
// leaving them and their locks to the parent.
void ForgetRunFoldersForTesting();

}  // namespace ornifex
