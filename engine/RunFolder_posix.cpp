#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/ProcessRunner.h"
#include "engine/RunFolder.h"
#include "engine/SpecialFolders.h"

namespace fs = std::filesystem;

namespace ornifex {

namespace {

constexpr const char* kRunPrefix = "run-";
// A run folder gets its final name only once its lock is held, so a folder under the final name
// without a held lock is always stale; one still under this name may be a program starting.
constexpr const char* kNewPrefix = ".new-";
constexpr auto kNewFolderAge = std::chrono::hours(1);
constexpr const char* kLockName = "lock";
constexpr const char* kJournalName = "journal";

struct RunState {
    std::string folder;  // with trailing delimiter
    int lockFd = -1;
    int journalFd = -1;
    long liveEntries = 0;  // made and not yet done with
    unsigned long long lastEntry = 0;
};

std::mutex gMutex;
std::map<std::string, RunState> gRuns;  // by work folder; guarded by gMutex

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void RemoveTree(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// A unique new folder: pattern ends in XXXXXX. "" when it cannot be made.
std::string MakeUniqueFolder(const std::string& pattern) {
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return {};
    return buf.data();
}

RunState MakeRunFolder(const std::string& workFolder) {
    RunState state;
    if (workFolder.empty()) return state;
    const std::string staging = MakeUniqueFolder(workFolder + kNewPrefix + "XXXXXX");
    if (staging.empty()) return state;
    const int fd =
        ::open((staging + "/" + kLockName).c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    const std::string folder = workFolder + kRunPrefix + staging.substr(workFolder.size() + 5);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(staging.c_str(), folder.c_str()) != 0) {
        if (fd >= 0) ::close(fd);
        RemoveTree(staging);
        return state;
    }
    state.folder = folder + "/";
    state.lockFd = fd;
    return state;
}

// The journal's records: "+ id kind device inode mtime length\n", the path's bytes and "\n" when a
// file is made; "- id\n" when it is done with. Lengths, not line ends, delimit paths: a Linux file
// name may hold a line feed.
std::string MadeRecord(unsigned long long id, TJournalKind kind, const struct stat& st,
                       const std::string& path) {
    const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return "+ " + std::to_string(id) + " " + (kind == TJournalKind::Reservation ? "R" : "C") + " " +
           std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " + std::to_string(mtime) + " " +
           std::to_string(path.size()) + "\n" + path + "\n";
}

std::string DoneRecord(unsigned long long id) { return "- " + std::to_string(id) + "\n"; }

void Append(int fd, const std::string& record) {
    if (fd < 0) return;
    // One write per record: O_APPEND keeps records whole.
    const char* data = record.data();
    std::size_t left = record.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

struct Unfinished {
    std::string kind;
    unsigned long long device = 0, inode = 0;
    long long mtime = 0;
    std::string path;
};

// A folder or file of this user's, not a link.
bool OwnEntry(const std::string& path, mode_t type) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type && st.st_uid == ::geteuid();
}

// The journal's bytes when it is this user's own file, read without following a link.
std::string ReadJournal(const std::string& journalPath) {
    std::string bytes;
    const int fd = ::open(journalPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return bytes;
}

// Removes the files a stale run's journal lists as made and never done with, each only while it is
// the very file the run made.
void RemoveUnfinishedFiles(const std::string& journalPath) {
    std::istringstream in(ReadJournal(journalPath));
    std::map<unsigned long long, Unfinished> live;
    std::string sign;
    while (in >> sign) {
        unsigned long long id = 0;
        if (!(in >> id)) break;
        if (sign == "-") {
            live.erase(id);
            continue;
        }
        Unfinished file;
        std::size_t length = 0;
        if (sign != "+" || !(in >> file.kind >> file.device >> file.inode >> file.mtime >> length) ||
            in.get() != '\n')
            break;
        file.path.assign(length, '\0');
        if (!in.read(file.path.data(), static_cast<std::streamsize>(length))) break;
        live[id] = std::move(file);
    }
    for (const auto& [id, file] : live) {
        struct stat st {};
        if (::lstat(file.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (st.st_dev != file.device || st.st_ino != file.inode) continue;
        const long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        // A reservation that became an output is no longer the empty file made; a copy (and an
        // older run's tool file, "T") was filled after it was made.
        if (file.kind != "R" || (mtime == file.mtime && st.st_size == 0)) ::unlink(file.path.c_str());
    }
}

RunState& CurrentRun() {
    const std::string workFolder = WorkFolder();
    RunState& state = gRuns[workFolder];
    if (state.folder.empty()) state = MakeRunFolder(workFolder);
    return state;
}

}  // namespace

std::string RunFolder() {
    std::lock_guard lock(gMutex);
    return CurrentRun().folder;
}

void RemoveRunFolders() {
    std::lock_guard lock(gMutex);
    for (auto& [workFolder, state] : gRuns) {
        if (state.folder.empty()) continue;
        RemoveUnfinishedFiles(state.folder + kJournalName);
        RemoveTree(state.folder);
        if (state.journalFd >= 0) ::close(state.journalFd);
        if (state.lockFd >= 0) ::close(state.lockFd);
    }
    gRuns.clear();
}

void RemoveStaleRunFolders() {
    const std::string workFolder = WorkFolder();
    if (workFolder.empty()) return;
    std::error_code ec;
    for (fs::directory_iterator it(workFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code statusError;
        if (!it->is_directory(statusError) || it->is_symlink(statusError)) continue;
        const std::string folder = it->path().string();
        if (StartsWith(name, kNewPrefix)) {
            const auto age = fs::file_time_type::clock::now() - fs::last_write_time(folder, statusError);
            if (!statusError && age > kNewFolderAge) RemoveTree(folder);
            continue;
        }
        // Only this user's runs: a journal is trusted with what to delete.
        if (!StartsWith(name, kRunPrefix) || !OwnEntry(folder, S_IFDIR)) continue;
        const int fd = ::open((folder + "/" + kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        // A lock held elsewhere, this program's own included, means a live run.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        RemoveUnfinishedFiles(folder + "/" + kJournalName);
        RemoveTree(folder);
        if (fd >= 0) ::close(fd);
    }
}

TScratchFolder::TScratchFolder() {
    errno = 0;
    const std::string run = RunFolder();
    const std::string folder = run.empty() ? std::string() : MakeUniqueFolder(run + "c-XXXXXX");
    if (!folder.empty())
        FPath = folder + "/";
    else
        FError = errno != 0 ? errno : EACCES;
}

TScratchFolder::~TScratchFolder() {
    // Most conversions leave their folder empty: only one with leftovers needs it listed.
    if (!FPath.empty() && ::rmdir(FPath.c_str()) != 0) RemoveTree(FPath);
}

TJournalEntry JournalMade(const std::string& path, TJournalKind kind, int fd) {
    TJournalEntry entry;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return entry;
    std::lock_guard lock(gMutex);
    RunState& state = CurrentRun();
    if (state.folder.empty()) return entry;
    if (state.journalFd < 0)
        state.journalFd = ::open((state.folder + kJournalName).c_str(),
                                 O_CREAT | O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    entry.id = ++state.lastEntry;
    Append(state.journalFd, MadeRecord(entry.id, kind, st, path));
    ++state.liveEntries;
    return entry;
}

void JournalDone(const TJournalEntry& entry) {
    if (entry.id == 0) return;
    std::lock_guard lock(gMutex);
    RunState& state = CurrentRun();
    // Once nothing is unfinished the records say nothing: a long run's journal stays small.
    if (--state.liveEntries <= 0 && state.journalFd >= 0 && ::ftruncate(state.journalFd, 0) == 0) {
        state.liveEntries = 0;
        return;
    }
    Append(state.journalFd, DoneRecord(entry.id));
}

void ForgetRunFoldersForTesting() {
    std::lock_guard lock(gMutex);
    for (auto& [workFolder, state] : gRuns) {
        if (state.journalFd >= 0) ::close(state.journalFd);
        if (state.lockFd >= 0) ::close(state.lockFd);
    }
    gRuns.clear();
}

}  // namespace ornifex
