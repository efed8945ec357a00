#pragma once
// An output name reserved by an exclusive create, and the file the tool writes in the run folder,
// moved over the reservation only when the conversion succeeded: no partial file ever stands under
// an output name, no two writers, in one program or in two, ever share a name, and no tool writes
// by name into a folder that others may write (a link put there could lead it anywhere).
// Any thread; one object per conversion.
#include <string>

#include "engine/RasterConversion.h"
#include "engine/RunFolder.h"

namespace ornifex {

class TOutputFile {
public:
    // Reserves the first name of GetOutputName's rule that nothing stands at (no file, folder or
    // link, dangling or not), in the calling job's turn (NameOrder.h), and names the tool's file in
    // the run folder (the tool makes it). Not ok when the output folder or the run folder cannot be
    // written.
    TOutputFile(const ConvertSettings& settings, const std::string& namePath, const std::string& ext);
    // Without a commit the reservation and the tool's file go.
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    bool ok() const { return FError == 0 && !FName.empty(); }
    // With TNameClash::Skip, when the plain name was taken: nothing is reserved, Path() names it.
    bool skipped() const { return FSkipped; }
    int error() const { return FError; }  // why not ok, or why Commit failed (errno)
    const std::string& FailedFolder() const { return FFailedFolder; }  // the folder error() speaks of
    const std::string& Path() const { return FPath; }                  // the reserved output name
    const std::string& TrashError() const { return FTrashError; }      // why what stood could not go
    const std::string& WorkingPath() const { return FWorkingPath; }    // what the tool writes

    // Moves the tool's file into place: a rename on one file system, else a copy into a hidden file
    // of our own beside the output, synced, then renamed over the reservation. Replacing, the file
    // that stood goes to the trash first (TrashError() says why it could not, and it then stays). True when
    // the output then stands there; false with error() 0 when the tool wrote nothing.
    bool Commit();

private:
    // A new hidden file beside the output, made exclusively; its descriptor, or -1 with the failure noted.
    int CreateHidden(std::string& hidden);
    bool CopyIn(int working, unsigned long long& device, unsigned long long& inode);
    bool Replace(int working, unsigned long long& device, unsigned long long& inode);
    void Fail(int error, const std::string& folder);

    std::string FWorkingPath;
    int FFolderFd = -1;  // the output folder, held so that every step acts in the folder reserved in
    std::string FName;   // the reserved name there
    std::string FPath;
    unsigned long long FReservedDevice = 0;
    unsigned long long FReservedInode = 0;
    TJournalEntry FReserved;
    bool FCommitted = false;
    bool FSkipped = false;
    bool FReplacing = false;        // TNameClash::Replace found a file at FName: nothing reserved
    bool FKeepsSourceDate = false;  // replacing its own source, whose time the output is to keep
    std::string FTrashError;
    int FError = 0;
    std::string FFailedFolder;
};

}  // namespace ornifex
