#pragma once
// An output name reserved by an exclusive create, and the file beside it that the tool writes,
// renamed over the reservation only when the conversion succeeded: no partial file ever stands
// under an output name, and no two writers, in one program or in two, ever share a name.
// Any thread; one object per conversion.
#include <string>

#include "engine/RasterConversion.h"
#include "engine/RunFolder.h"

namespace ornifex {

class TOutputFile {
public:
    // Reserves the first name of GetOutputName's rule that nothing stands at (no file, folder or
    // link, dangling or not), and makes the tool's file beside it under a name of our own.
    // Not ok when the folder cannot be written.
    TOutputFile(const ConvertSettings& settings, const std::string& namePath, const std::string& ext);
    // Without a commit both files go.
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    bool ok() const { return !FWorkingPath.empty(); }
    int error() const { return FError; }                             // why it is not ok (errno)
    const std::string& Path() const { return FPath; }                // the reserved output name
    const std::string& WorkingPath() const { return FWorkingPath; }  // what the tool writes

    // Moves the tool's file into place; true when the output then stands there.
    bool Commit();

private:
    std::string FPath;
    std::string FWorkingPath;
    TJournalEntry FReserved;
    unsigned long long FReservedDevice = 0;
    unsigned long long FReservedInode = 0;
    TJournalEntry FWorking;
    bool FCommitted = false;
    int FError = 0;
};

}  // namespace ornifex
