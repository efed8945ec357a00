#include "engine/Trash.h"

#include <gio/gio.h>

namespace ornifex {

TTrashOutcome MoveToTrash(const std::string& path) {
    // GIO writes the entry's info file before it moves the file, and makes the trash of another
    // file system when allowed, as the freedesktop.org trash rules ask; it falls back to no deletion.
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    TTrashOutcome outcome;
    outcome.ok = g_file_trash(file, nullptr, &error) != FALSE;
    if (error) {
        outcome.error = error->message;
        g_error_free(error);
    }
    g_object_unref(file);
    return outcome;
}

}  // namespace ornifex
