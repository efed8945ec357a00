#include "engine/OutputFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/ConversionPaths.h"
#include "engine/Text.h"

namespace ornifex {

namespace {

// Creates path only when nothing stands there; links are never followed. error: why not (errno).
bool CreateExclusively(const std::string& path, bool& taken, int& error) {
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
    error = fd < 0 ? errno : 0;
    taken = fd < 0 && error == EEXIST;
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Removes path when it is still the empty file made there.
void RemoveIfSame(const std::string& path, dev_t device, ino_t inode, const TJournalEntry& entry) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == device && st.st_ino == inode)
        ::unlink(path.c_str());
    JournalDone(entry);
}

std::string RandomText() {
    unsigned char bytes[9] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string text;
    for (const unsigned char b : bytes) text += kDigits[b % 36];
    text += std::to_string(::getpid());
    return text;
}

}  // namespace

TOutputFile::TOutputFile(const ConvertSettings& settings, const std::string& namePath,
                         const std::string& ext) {
    const TOutputNaming naming = OutputNaming(settings, namePath, ext);
    bool taken = true;
    for (int counter = 0; taken; ++counter) {
        const std::string candidate = naming.Candidate(counter);
        if (CreateExclusively(candidate, taken, FError)) {
            FPath = candidate;
            break;
        }
        if (!taken) FPath = candidate;  // named in the failure
    }
    if (FError != 0) return;
    struct stat st {};
    if (::lstat(FPath.c_str(), &st) == 0) {
        FReservedDevice = st.st_dev;
        FReservedInode = st.st_ino;
    }
    FReserved = JournalMade(FPath, TJournalKind::Reservation);

    // A plain name of our own, hidden, in the same folder so that the rename is atomic; the tools
    // read the format from its extension.
    const std::string folder = FolderOf(FPath);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string working = folder + ".ornifex-" + RandomText() + "." + LowerAscii(ext);
        if (CreateExclusively(working, taken, FError)) {
            FWorkingPath = working;
            FWorking = JournalMade(FWorkingPath, TJournalKind::ToolFile);
            break;
        }
        if (!taken) break;
    }
    if (FWorkingPath.empty() && FError == 0) FError = EEXIST;
}

TOutputFile::~TOutputFile() {
    if (FCommitted) return;
    if (!FWorkingPath.empty()) {
        // Our own unique name: whatever the tool left there goes.
        RemoveFileQuietly(FWorkingPath);
        JournalDone(FWorking);
    }
    if (!FPath.empty()) RemoveIfSame(FPath, FReservedDevice, FReservedInode, FReserved);
}

bool TOutputFile::Commit() {
    if (!ok() || FCommitted) return FCommitted;
    if (!IsNonEmptyFile(FWorkingPath) || ::rename(FWorkingPath.c_str(), FPath.c_str()) != 0) return false;
    FCommitted = true;
    JournalDone(FWorking);
    JournalDone(FReserved);
    return FileStands(FPath);
}

}  // namespace ornifex
