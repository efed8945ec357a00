#pragma once
// A folder tree watched for what lands in it: one system watch per folder, added as folders appear.
// No toolkit here; the system's side is FolderWatch_linux.cpp (inotify).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ornifex {

enum class TWatchEventKind {
    Written,        // a file closed after writing, or moved in: whole, as far as anyone can tell
    Writing,        // a file written to, not closed yet
    Removed,        // a file removed or moved away
    FolderAdded,    // a folder made or moved in; not watched until AddTree is called for it
    FolderRemoved,  // a folder removed or moved away; its watches and those below are gone
    Overflow,       // the system dropped events: what stands must be looked at again
    RootGone,       // the watched folder itself was removed, moved or unmounted
};

struct TWatchEvent {
    TWatchEventKind kind = TWatchEventKind::Written;
    std::string path;  // absolute; "" for Overflow
};

// Folders that could not be watched, one line each; limit when the system's watch limit was the
// reason, and the line then says how to raise it.
struct TWatchProblems {
    std::vector<std::string> lines;
    bool limit = false;
};

class TFolderWatch {
public:
    TFolderWatch();
    ~TFolderWatch();
    TFolderWatch(const TFolderWatch&) = delete;
    TFolderWatch& operator=(const TFolderWatch&) = delete;

    // "" once the system gave a watch instance, else why not (its limit among the reasons).
    std::string Open();
    // Readable when events wait; -1 before Open.
    int Descriptor() const;
    // The first folder added is the root. Watches folder and the folders below it, links to folders
    // not followed and those skip says true for left out with all below them, and calls file with
    // each other entry's path once its folder's watch stands, so that nothing landing meanwhile goes
    // unseen. A folder watched already is only walked again.
    TWatchProblems AddTree(const std::string& folder, const std::function<bool(const std::string&)>& skip,
                           const std::function<void(const std::string&)>& file);
    // The events waiting, in order, without blocking.
    std::vector<TWatchEvent> Read();
    std::size_t Folders() const;

private:
    struct TState;
    std::unique_ptr<TState> F;
};

}  // namespace ornifex
