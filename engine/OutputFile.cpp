#include "engine/OutputFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

#include "engine/ConversionPaths.h"
#include "engine/NameOrder.h"
#include "engine/SpecialFolders.h"
#include "engine/Trash.h"

namespace ornifex {

namespace {

// Creates name in folder only when nothing stands there; links are never followed. The new file
// open for writing, or -1 (errno).
int CreateExclusively(int folder, const std::string& name) {
    return ::openat(folder, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
}

bool SameFile(int folder, const std::string& name, unsigned long long device, unsigned long long inode) {
    struct stat st {};
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_dev == device && st.st_ino == inode;
}

// Removes name from folder while it is still the file made there.
void RemoveIfSame(int folder, const std::string& name, unsigned long long device, unsigned long long inode) {
    if (SameFile(folder, name, device, inode)) ::unlinkat(folder, name.c_str(), 0);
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

// Copies all of from into to, both held open; 0, or why not (errno).
int CopyBytes(int from, int to) {
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::sendfile(to, from, &offset, 1 << 30);
        if (n > 0) continue;
        if (n == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EINVAL && errno != ENOSYS) return errno;
        break;  // a file system that cannot: bytes through a buffer from where it stopped
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        offset += n;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return errno;
            done += w;
        }
    }
}

// Names this program replaces or has written under TNameClash::Replace: a file of its own run is
// never taken for one that stood before, whichever conversion of the run reaches its name first.
std::mutex gReplacedMutex;
std::set<std::string> gReplaced;

bool ClaimForReplacing(const std::string& path) {
    const std::lock_guard lock(gReplacedMutex);
    return gReplaced.insert(path).second;
}

bool IsRegularFile(int folder, const std::string& name) {
    struct stat st {};
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// Whether name in folder is the very file at path (the source itself).
bool IsTheFileAt(int folder, const std::string& name, const std::string& path) {
    struct stat there {
    }, source{};
    return ::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::stat(path.c_str(), &source) == 0 && there.st_dev == source.st_dev &&
           there.st_ino == source.st_ino;
}

}  // namespace

TOutputFile::TOutputFile(const ConvertSettings& settings, const std::string& namePath,
                         const std::string& ext) {
    const TOutputNaming naming = OutputNaming(settings, namePath, ext);
    FPath = naming.Candidate(0);  // named in a failure
    errno = 0;
    const std::string run = RunFolder();
    if (run.empty()) {
        Fail(errno != 0 ? errno : EACCES, WorkFolder());
        return;
    }
    // A name of our own that no one else can make in our private folder; the tools read the format
    // from the extension.
    FWorkingPath = run + "output-" + RandomText() + "." + naming.ext;
    // Held as a path alone: a folder that may be written but not listed takes outputs too.
    FFolderFd = ::open(naming.folder.empty() ? "." : naming.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (FFolderFd < 0) {
        Fail(errno, naming.folder);
        return;
    }
    const TNameTurn turn;
    for (int counter = 0;; ++counter) {
        FPath = naming.Candidate(counter);
        const std::string name = FileNameOf(FPath);
        const int fd = CreateExclusively(FFolderFd, name);
        if (fd < 0 && errno == EEXIST && settings.IfExists == TNameClash::Skip) {
            FSkipped = true;
            return;
        }
        // Only a file replaces; a folder or a link there, or a name this run made, is numbered past.
        if (fd < 0 && errno == EEXIST && counter == 0 &&
            (settings.IfExists == TNameClash::Replace ||
             (settings.ReplaceOriginals && IsTheFileAt(FFolderFd, name, namePath))) &&
            IsRegularFile(FFolderFd, name) && ClaimForReplacing(FPath)) {
            FName = name;
            FReplacing = true;
            FKeepsSourceDate = settings.KeepDate && IsTheFileAt(FFolderFd, name, namePath);
            return;
        }
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            Fail(errno, naming.folder);
            return;
        }
        struct stat st {};
        ::fstat(fd, &st);
        FName = name;
        FReservedDevice = st.st_dev;
        FReservedInode = st.st_ino;
        FReserved = JournalMade(FPath, TJournalKind::Reservation, fd);
        ::close(fd);
        return;
    }
}

TOutputFile::~TOutputFile() {
    if (!FCommitted && !FName.empty() && !FReplacing) {
        RemoveIfSame(FFolderFd, FName, FReservedDevice, FReservedInode);
        JournalDone(FReserved);
    }
    if (FFolderFd >= 0) ::close(FFolderFd);
    // The tool's file, or what is left of it.
    if (!FWorkingPath.empty()) RemoveFileQuietly(FWorkingPath);
}

void TOutputFile::Fail(int error, const std::string& folder) {
    FError = error != 0 ? error : EIO;
    FFailedFolder = folder;
}

bool TOutputFile::Commit() {
    if (!ok() || FCommitted) return FCommitted;
    // Our private folder's file: an empty one is no output.
    const int working = ::open(FWorkingPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat written {};
    if (working < 0 || ::fstat(working, &written) != 0 || !S_ISREG(written.st_mode) || written.st_size == 0) {
        if (working >= 0) ::close(working);
        return false;
    }
    unsigned long long device = written.st_dev, inode = written.st_ino;
    // A folder that hands its group to the files made in it hands it to this one too.
    struct stat folder {};
    if (::fstat(FFolderFd, &folder) == 0 && (folder.st_mode & S_ISGID) != 0 &&
        written.st_gid != folder.st_gid && ::fchown(working, static_cast<uid_t>(-1), folder.st_gid) != 0) {
        // Not a member of that group: the file keeps the user's.
    }
    bool placed = false;
    if (FReplacing) {
        placed = Replace(working, device, inode);
    } else {
        placed = ::renameat(AT_FDCWD, FWorkingPath.c_str(), FFolderFd, FName.c_str()) == 0;
        if (!placed && errno == EXDEV)
            placed = CopyIn(working, device, inode);
        else if (!placed)
            Fail(errno, FolderOf(FPath));
    }
    ::close(working);
    if (!placed) return false;
    // What stands under the name now is the file placed, not one put there meanwhile.
    if (!SameFile(FFolderFd, FName, device, inode)) {
        Fail(EEXIST, FolderOf(FPath));
        return false;
    }
    FCommitted = true;
    if (!FReplacing) JournalDone(FReserved);
    return true;
}

int TOutputFile::CreateHidden(std::string& hidden) {
    // Hidden, of the output's extension, made exclusively through the held folder.
    const std::size_t dot = FName.find_last_of('.');
    const std::string ext = dot == std::string::npos ? std::string() : FName.substr(dot);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        hidden = ".ornifex-" + RandomText() + ext;
        fd = CreateExclusively(FFolderFd, hidden);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) Fail(errno, FolderOf(FPath));
    return fd;
}

bool TOutputFile::Replace(int working, unsigned long long& device, unsigned long long& inode) {
    // The whole new file first stands, synced, under a hidden name beside the old one; only then
    // does the old one go to the trash, and the new one takes the name by a rename. At every
    // moment one of them is whole somewhere (the old under its name or in the trash, the new
    // beside it or under the name), and nothing is ever deleted. The freedesktop trash moves a
    // file out by its name, so the name itself stands empty between the two steps; a hard link
    // that kept it would leave the trash's entry pointing at the link's name instead.
    std::string hidden;
    const int fd = CreateHidden(hidden);
    if (fd < 0) return false;
    const TJournalEntry entry = JournalMade(FolderOf(FPath) + hidden, TJournalKind::Copy, fd);
    struct stat made {};
    int error = ::fstat(fd, &made) == 0 ? 0 : errno;
    if (error == 0) error = CopyBytes(working, fd);
    // The source itself is about to go: its time is read while it stands.
    struct stat source {};
    if (error == 0 && FKeepsSourceDate &&
        ::fstatat(FFolderFd, FName.c_str(), &source, AT_SYMLINK_NOFOLLOW) == 0) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
        ::futimens(fd, times);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    const std::string old = FolderOf(FPath) + FName;
    if (error == 0 && IsRegularFile(FFolderFd, FName)) {
        const TTrashOutcome trashed = MoveToTrash(old);
        if (!trashed.ok) {
            FTrashError = old + ": " + trashed.error;
            error = EPERM;
        }
    }
    // Never over a file: one put there meanwhile stays, and so does the new one, hidden.
    if (error == 0 && ::renameat2(FFolderFd, hidden.c_str(), FFolderFd, FName.c_str(), RENAME_NOREPLACE) != 0)
        error = errno;
    if (error != 0) RemoveIfSame(FFolderFd, hidden, made.st_dev, made.st_ino);
    JournalDone(entry);
    if (error != 0) {
        Fail(error, FolderOf(FPath));
        return false;
    }
    device = made.st_dev;
    inode = made.st_ino;
    return true;
}

bool TOutputFile::CopyIn(int working, unsigned long long& device, unsigned long long& inode) {
    // The run folder is on another file system. The copy is written through our own descriptor
    // into a file made beside the output, never by name, and lands under the name by a rename.
    std::string hidden;
    const int fd = CreateHidden(hidden);
    if (fd < 0) return false;
    const TJournalEntry entry = JournalMade(FolderOf(FPath) + hidden, TJournalKind::Copy, fd);
    struct stat made {};
    int error = ::fstat(fd, &made) == 0 ? 0 : errno;
    if (error == 0) error = CopyBytes(working, fd);
    // Synced before the rename: after a crash the name holds the whole picture or the empty reservation.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error == 0 && ::renameat(FFolderFd, hidden.c_str(), FFolderFd, FName.c_str()) != 0) error = errno;
    if (error != 0) RemoveIfSame(FFolderFd, hidden, made.st_dev, made.st_ino);
    ::close(fd);
    JournalDone(entry);
    if (error != 0) {
        Fail(error, FolderOf(FPath));
        return false;
    }
    device = made.st_dev;
    inode = made.st_ino;
    return true;
}

}  // namespace ornifex
