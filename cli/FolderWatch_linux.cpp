#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "cli/FolderWatch.h"
#include "sources/Folders.h"

namespace ornifex {

namespace {

constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE |
                                        IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                        // A file removed while it is written says nothing more.
                                        IN_EXCL_UNLINK;

// The limit in file, and a value to raise it to: twice as many, and at least the usual choice.
std::string LimitAndRaise(const char* setting, const char* file, long usual) {
    std::ifstream in(file);
    long value = 0;
    in >> value;
    if (!in || value <= 0)
        return std::string(setting) + " = unknown); raise it, e.g. sudo sysctl " + setting + "=" +
               std::to_string(usual);
    return std::string(setting) + " = " + std::to_string(value) + "); raise it, e.g. sudo sysctl " + setting +
           "=" + std::to_string(std::max(usual, value * 2));
}

std::string Joined(const std::string& folder, const char* name) {
    return folder.empty() || folder.back() != '/' ? folder + "/" + name : folder + name;
}

bool Inside(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

}  // namespace

struct TFolderWatch::TState {
    int fd = -1;
    int rootWd = -1;
    bool rootGone = false;
    std::unordered_map<int, std::string> folders;  // by watch descriptor

    void Forget(const std::string& folder) {
        for (auto it = folders.begin(); it != folders.end();) {
            if (it->second == folder || Inside(it->second, folder)) {
                ::inotify_rm_watch(fd, it->first);
                it = folders.erase(it);
            } else {
                ++it;
            }
        }
    }
};

TFolderWatch::TFolderWatch() : F(std::make_unique<TState>()) {}

TFolderWatch::~TFolderWatch() {
    if (F->fd >= 0) ::close(F->fd);
}

std::string TFolderWatch::Open() {
    F->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (F->fd >= 0) return {};
    if (errno == EMFILE)
        return "the system's limit of inotify instances is reached (" +
               LimitAndRaise("fs.inotify.max_user_instances", "/proc/sys/fs/inotify/max_user_instances",
                             1024) +
               ", and in a file in /etc/sysctl.d/ to keep it";
    return std::strerror(errno);
}

int TFolderWatch::Descriptor() const { return F->fd; }

std::size_t TFolderWatch::Folders() const { return F->folders.size(); }

TWatchProblems TFolderWatch::AddTree(const std::string& folder,
                                     const std::function<bool(const std::string&)>& skip,
                                     const std::function<void(const std::string&)>& file) {
    TWatchProblems problems;
    const bool root = F->rootWd < 0;
    std::vector<std::string> pending{folder};
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        // The root may be a link to the folder meant; below it, no link is followed.
        const std::uint32_t mask = kFolderEvents | (root && current == folder ? 0 : IN_DONT_FOLLOW);
        const int wd = ::inotify_add_watch(F->fd, current.c_str(), mask);
        if (wd < 0) {
            if (errno == ENOSPC) {
                // Every further folder would fail alike: one line says it all.
                problems.limit = true;
                problems.lines.push_back(
                    "cannot watch " + current +
                    ": the system's limit of inotify watches, one a folder for all of a user's programs, is "
                    "reached (" +
                    LimitAndRaise("fs.inotify.max_user_watches", "/proc/sys/fs/inotify/max_user_watches",
                                  524288) +
                    ", and in a file in /etc/sysctl.d/ to keep it");
                return problems;
            }
            // Gone already: its removal is reported by its parent.
            if (errno != ENOENT && errno != ENOTDIR)
                problems.lines.push_back("cannot watch " + current + ": " + std::strerror(errno));
            continue;
        }
        F->folders[wd] = current;
        if (root && current == folder) F->rootWd = wd;
        ListFolder(current, [&](const char* name, bool isFolder, bool isLink) {
            const std::string path = Joined(current, name);
            if (!isFolder)
                file(path);
            else if (!isLink && !skip(path))
                pending.push_back(path);
        });
    }
    return problems;
}

std::vector<TWatchEvent> TFolderWatch::Read() {
    std::vector<TWatchEvent> events;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t size = ::read(F->fd, buffer, sizeof buffer);
        if (size <= 0) break;
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                events.push_back({TWatchEventKind::Overflow, {}});
                continue;
            }
            const auto found = F->folders.find(event->wd);
            const bool isRoot = event->wd == F->rootWd;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) {
                if (isRoot && !F->rootGone) {
                    F->rootGone = true;
                    events.push_back(
                        {TWatchEventKind::RootGone, found == F->folders.end() ? "" : found->second});
                }
                if (event->mask & IN_IGNORED && found != F->folders.end()) F->folders.erase(found);
                continue;
            }
            if (found == F->folders.end() || event->len == 0 || event->name[0] == '\0') continue;
            const std::string path = Joined(found->second, event->name);
            if (event->mask & IN_ISDIR) {
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                    events.push_back({TWatchEventKind::FolderAdded, path});
                } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                    // Moved away, its watches would go on telling of it under the old name.
                    F->Forget(path);
                    events.push_back({TWatchEventKind::FolderRemoved, path});
                }
            } else if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
                events.push_back({TWatchEventKind::Written, path});
            } else if (event->mask & IN_MODIFY) {
                events.push_back({TWatchEventKind::Writing, path});
            } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                events.push_back({TWatchEventKind::Removed, path});
            }
        }
    }
    return events;
}

}  // namespace ornifex
