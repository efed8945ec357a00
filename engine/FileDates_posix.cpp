#include "engine/FileDates.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace ornifex {

bool CopyModificationTime(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) return false;
    // The access time stays as it is: only the modification time sorts a photo library.
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    return ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace ornifex
