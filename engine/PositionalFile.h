#pragma once
// A file read at given offsets, for the header readers that hop between boxes and directories.
// Opened without blocking on a FIFO or taking a terminal; any thread; never throws.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace ornifex {

class TPositionalFile {
public:
    explicit TPositionalFile(const std::string& path)
        : FFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
    ~TPositionalFile() {
        if (FFd >= 0) ::close(FFd);
    }
    TPositionalFile(const TPositionalFile&) = delete;
    TPositionalFile& operator=(const TPositionalFile&) = delete;

    // All size bytes at offset, or false.
    bool Read(std::uint64_t offset, unsigned char* out, std::size_t size) const {
        return ReadSome(offset, out, size) == size;
    }
    // What of size bytes at offset the file holds.
    std::size_t ReadSome(std::uint64_t offset, unsigned char* out, std::size_t size) const {
        if (FFd < 0 || offset >= (1ull << 62)) return 0;
        const ssize_t got = ::pread(FFd, out, size, static_cast<off_t>(offset));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    bool AtEnd(std::uint64_t offset) const {
        unsigned char byte = 0;
        return ReadSome(offset, &byte, 1) == 0;
    }

private:
    int FFd;
};

}  // namespace ornifex
