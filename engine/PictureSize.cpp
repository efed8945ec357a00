#include "engine/PictureSize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/TiffPages.h"

namespace ornifex {

namespace {

// Sequential reads of a regular file through a buffer of its own, so that skipping a block of a
// few bytes costs no system call; every failure (a short file included) leaves it not ok. Anything
// but a regular file (a FIFO nobody writes, a device) is not read at all, and never waited on.
class TReader {
public:
    explicit TReader(const std::string& path)
        : FFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
        struct stat info {};
        FOk = FFd >= 0 && ::fstat(FFd, &info) == 0 && S_ISREG(info.st_mode);
    }
    ~TReader() {
        if (FFd >= 0) ::close(FFd);
    }
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    bool ok() const { return FOk; }
    bool Read(unsigned char* into, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const int c = Byte();
            if (c < 0) return false;
            into[i] = static_cast<unsigned char>(c);
        }
        return true;
    }
    int Byte() {
        if (FAt == FEnd && !Fill()) return -1;
        return FBuffer[FAt++];
    }
    bool Skip(unsigned long long count) {
        const std::size_t here = std::min<unsigned long long>(count, FEnd - FAt);
        FAt += here;
        count -= here;
        if (count == 0 || !FOk) return FOk;
        // Past the buffer: the next fill reads from there.
        FOk = count < (1ull << 62) && ::lseek(FFd, static_cast<off_t>(count), SEEK_CUR) >= 0;
        return FOk;
    }

private:
    bool Fill() {
        if (!FOk) return false;
        ssize_t n = 0;
        do {
            n = ::read(FFd, FBuffer, sizeof FBuffer);
        } while (n < 0 && errno == EINTR);
        FAt = 0;
        FEnd = n > 0 ? static_cast<std::size_t>(n) : 0;
        if (FEnd == 0) FOk = false;
        return FOk;
    }

    int FFd;
    bool FOk = false;
    unsigned char FBuffer[1 << 16];
    std::size_t FAt = 0;
    std::size_t FEnd = 0;
};

unsigned long long Le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
unsigned long long Le24(const unsigned char* p) {
    return Le16(p) | (static_cast<unsigned long long>(p[2]) << 16);
}
unsigned long long Le32(const unsigned char* p) {
    return Le24(p) | (static_cast<unsigned long long>(p[3]) << 24);
}
unsigned long long Be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }
unsigned long long Be32(const unsigned char* p) { return (Be16(p) << 16) | Be16(p + 2); }

void AddFrame(TPictureSize& size, unsigned long long width, unsigned long long height) {
    ++size.frames;
    size.frameWidth = std::max(size.frameWidth, width);
    size.frameHeight = std::max(size.frameHeight, height);
    size.framePixels += width * height;
}

TPictureSize Single(unsigned long long width, unsigned long long height) {
    TPictureSize size;
    size.known = true;
    size.width = width;
    size.height = height;
    AddFrame(size, width, height);
    return size;
}

// A chain of data sub-blocks, each a length byte and that many bytes, up to an empty one.
bool SkipSubBlocks(TReader& in) {
    for (int length = in.Byte(); length > 0; length = in.Byte())
        if (!in.Skip(static_cast<unsigned long long>(length))) return false;
    return in.ok();
}

// A GIF's frames are its image descriptors; every block between them is skipped by its lengths,
// and a stray byte between blocks as ImageMagick skips it. The walk ends at the trailer or at the
// end of the file, which bounds it by the file's size.
TPictureSize GifSize(TReader& in) {
    unsigned char screen[7];
    if (!in.Read(screen, sizeof screen)) return {};
    TPictureSize size;
    size.known = true;
    size.width = Le16(screen);
    size.height = Le16(screen + 2);
    if ((screen[4] & 0x80) && !in.Skip(3ull << ((screen[4] & 7) + 1))) return size;
    while (size.frames < kMostFramesCounted) {
        const int block = in.Byte();
        if (block < 0 || block == 0x3B) break;
        if (block == 0x2C) {
            unsigned char image[9];
            if (!in.Read(image, sizeof image)) break;
            AddFrame(size, Le16(image + 4), Le16(image + 6));
            if ((image[8] & 0x80) && !in.Skip(3ull << ((image[8] & 7) + 1))) break;
            if (!in.Skip(1) || !SkipSubBlocks(in)) break;
        } else if (block == 0x21) {
            if (!in.Skip(1) || !SkipSubBlocks(in)) break;
        }
    }
    return size;
}

// A WEBP is a RIFF file of chunks: a still picture has one bitstream (VP8 or VP8L), an animation
// a canvas (VP8X) and a frame chunk (ANMF) per frame.
TPictureSize WebpSize(TReader& in) {
    TPictureSize size;
    unsigned long long bitstreamWidth = 0, bitstreamHeight = 0;
    for (unsigned long long chunks = 0; chunks < kMostFramesCounted + 16; ++chunks) {
        unsigned char header[8];
        if (!in.Read(header, sizeof header)) break;
        const unsigned long long length = Le32(header + 4);
        const unsigned long long padded = length + (length & 1);
        unsigned char body[16] = {};
        const std::size_t wanted = std::memcmp(header, "ANMF", 4) == 0 ? 16 : 10;
        if (length < wanted) {
            if (!in.Skip(padded)) break;
            continue;
        }
        if (!in.Read(body, wanted) || !in.Skip(padded - wanted)) break;
        if (std::memcmp(header, "VP8X", 4) == 0) {
            size.width = Le24(body + 4) + 1;
            size.height = Le24(body + 7) + 1;
        } else if (std::memcmp(header, "ANMF", 4) == 0) {
            AddFrame(size, Le24(body + 6) + 1, Le24(body + 9) + 1);
        } else if (std::memcmp(header, "VP8 ", 4) == 0 && body[3] == 0x9D && body[4] == 0x01 &&
                   body[5] == 0x2A) {
            bitstreamWidth = Le16(body + 6) & 0x3FFF;
            bitstreamHeight = Le16(body + 8) & 0x3FFF;
        } else if (std::memcmp(header, "VP8L", 4) == 0 && body[0] == 0x2F) {
            const unsigned long long bits = Le32(body + 1);
            bitstreamWidth = (bits & 0x3FFF) + 1;
            bitstreamHeight = ((bits >> 14) & 0x3FFF) + 1;
        }
    }
    if (size.frames == 0) {
        if (bitstreamWidth == 0) return {};
        if (size.width == 0) return Single(bitstreamWidth, bitstreamHeight);
        AddFrame(size, bitstreamWidth, bitstreamHeight);
    }
    if (size.width == 0) {
        size.width = size.frameWidth;
        size.height = size.frameHeight;
    }
    size.known = true;
    return size;
}

// The orientation tag of IFD0 in an EXIF segment's body ("Exif\0\0" and a TIFF structure), as
// ImageMagick reads it; 1 when there is none, 0 when the structure is broken.
int ExifOrientation(const unsigned char* data, std::size_t size) {
    if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return 1;
    const unsigned char* tiff = data + 6;
    const std::size_t length = size - 6;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 0;
    const auto u16 = [&](std::size_t at) { return little ? Le16(tiff + at) : Be16(tiff + at); };
    const auto u32 = [&](std::size_t at) { return little ? Le32(tiff + at) : Be32(tiff + at); };
    const unsigned long long ifd = u32(4);
    if (ifd + 2 > length) return 0;
    const unsigned long long entries = u16(ifd);
    for (unsigned long long i = 0; i < entries; ++i) {
        const unsigned long long entry = ifd + 2 + 12 * i;
        if (entry + 12 > length) return 0;
        if (u16(entry) != 0x0112) continue;
        const unsigned long long value = u16(entry + 2) == 3 ? u16(entry + 8) : 0;
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
    }
    return 1;
}

// A JPEG's size is in its frame header, which comes before the first scan; its orientation in the
// first EXIF segment before that.
TPictureSize JpegSize(TReader& in) {
    int orientation = 1;
    bool exifSeen = false;
    for (int segments = 0; segments < 10000; ++segments) {
        int marker = in.Byte();
        if (marker != 0xFF) return {};
        while (marker == 0xFF) marker = in.Byte();
        if (marker < 0 || marker == 0xD9 || marker == 0xDA) return {};
        // Markers that stand alone, without a length.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        unsigned char length[2];
        if (!in.Read(length, sizeof length) || Be16(length) < 2) return {};
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            unsigned char header[5];
            if (Be16(length) < 7 || !in.Read(header, sizeof header)) return {};
            TPictureSize size = Single(Be16(header + 3), Be16(header + 1));
            size.orientation = orientation;
            return size;
        }
        if (marker == 0xE1 && !exifSeen) {
            std::vector<unsigned char> body(Be16(length) - 2);
            if (!in.Read(body.data(), body.size())) return {};
            if (body.size() >= 6 && std::memcmp(body.data(), "Exif\0\0", 6) == 0) {
                exifSeen = true;
                orientation = ExifOrientation(body.data(), body.size());
            }
            continue;
        }
        if (!in.Skip(Be16(length) - 2)) return {};
    }
    return {};
}

unsigned long long Get(const unsigned char* p, int bytes, bool little) {
    unsigned long long value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[little ? bytes - 1 - i : i];
    return value;
}

struct TTiffFacts {
    unsigned long long width = 0;
    unsigned long long height = 0;
    unsigned long long orientation = 1;
};

// count entries of one IFD, 12 bytes each (20 in a BigTIFF), all in memory.
void ReadTiffEntries(const unsigned char* entries, std::size_t count, bool little, bool big,
                     TTiffFacts& facts) {
    const std::size_t length = big ? 20 : 12;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* entry = entries + i * length;
        const unsigned long long tag = Get(entry, 2, little), type = Get(entry + 2, 2, little);
        const unsigned char* value = entry + (big ? 12 : 8);
        unsigned long long number = 0;
        if (type == 3)
            number = Get(value, 2, little);
        else if (type == 4)
            number = Get(value, 4, little);
        else if (type == 16 && big)
            number = Get(value, 8, little);
        else
            continue;
        if (tag == 256) facts.width = number;
        if (tag == 257) facts.height = number;
        if (tag == 274) facts.orientation = number;
    }
}

// A TIFF's first IFD; head holds the first 4 bytes, already read.
TTiffFacts TiffFacts(TReader& in, const unsigned char* head) {
    const bool little = head[0] == 'I', big = Get(head + 2, 2, little) == 43;
    unsigned char rest[12];
    if (!in.Read(rest, big ? 12 : 4)) return {};
    const unsigned long long offset = big ? Get(rest + 4, 8, little) : Get(rest, 4, little);
    const unsigned long long here = big ? 16 : 8;
    if (offset < here || !in.Skip(offset - here)) return {};
    unsigned char count[8];
    if (!in.Read(count, big ? 8 : 2)) return {};
    // The tags come in order, and the sizes and the orientation among the first.
    const std::size_t entries = std::min<unsigned long long>(Get(count, big ? 8 : 2, little), 64);
    std::vector<unsigned char> table(entries * (big ? 20 : 12));
    TTiffFacts facts;
    if (in.Read(table.data(), table.size())) ReadTiffEntries(table.data(), entries, little, big, facts);
    return facts;
}

// Each box in [at, end) of an ISO base media file: its type, and its body after the header.
template <class Each>
void ForEachBox(const unsigned char* at, const unsigned char* end, Each each) {
    while (end - at >= 8) {
        unsigned long long size = Be32(at);
        std::size_t header = 8;
        if (size == 1) {
            if (end - at < 16) return;
            size = (Be32(at + 8) << 32) | Be32(at + 12);
            header = 16;
        } else if (size == 0) {
            size = static_cast<unsigned long long>(end - at);
        }
        if (size < header || size > static_cast<unsigned long long>(end - at)) return;
        each(at + 4, at + header, static_cast<std::size_t>(size - header));
        at += size;
    }
}

bool IsBox(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// A HEIC's (or AVIF's) primary item's extent (ispe) and rotation (irot), from its meta box's body;
// without a primary item or its association, the largest extent.
TPixelSize MetaPixelSize(const unsigned char* meta, std::size_t size) {
    if (size < 4) return {};
    struct TBox {
        const unsigned char* type;
        const unsigned char* body;
        std::size_t length;
    };
    unsigned long long primary = 0;
    std::vector<TBox> properties;  // the ipco children, numbered from 1
    std::vector<TBox> maps;        // ipma
    const auto each = [](const TBox& box, auto&& what) { ForEachBox(box.body, box.body + box.length, what); };
    ForEachBox(meta + 4, meta + size,
               [&](const unsigned char* type, const unsigned char* body, std::size_t length) {
                   if (IsBox(type, "pitm") && length >= 6)
                       primary = body[0] == 0 ? Be16(body + 4) : length >= 8 ? Be32(body + 4) : 0;
                   if (!IsBox(type, "iprp")) return;
                   each({type, body, length},
                        [&](const unsigned char* inner, const unsigned char* data, std::size_t bytes) {
                            if (IsBox(inner, "ipma")) maps.push_back({inner, data, bytes});
                            if (!IsBox(inner, "ipco")) return;
                            each({inner, data, bytes},
                                 [&](const unsigned char* property, const unsigned char* at, std::size_t n) {
                                     properties.push_back({property, at, n});
                                 });
                        });
               });
    TPixelSize largest, shown;
    bool rotated = false;
    for (const TBox& box : properties)
        if (IsBox(box.type, "ispe") && box.length >= 12 &&
            Be32(box.body + 4) * Be32(box.body + 8) > largest.width * largest.height)
            largest = {true, Be32(box.body + 4), Be32(box.body + 8)};
    for (const TBox& map : maps) {
        const unsigned char* data = map.body;
        const std::size_t bytes = map.length;
        if (bytes < 8 || primary == 0) break;
        const bool wideIds = data[0] >= 1, wideIndices = data[3] & 1;
        const unsigned char* at = data + 8;
        const unsigned char* end = data + bytes;
        for (unsigned long long entry = 0, count = Be32(data + 4); entry < count; ++entry) {
            if (end - at < (wideIds ? 5 : 3)) break;
            const unsigned long long item = wideIds ? Be32(at) : Be16(at);
            at += wideIds ? 4 : 2;
            const int associations = *at++;
            for (int i = 0; i < associations && end - at >= (wideIndices ? 2 : 1); ++i) {
                const unsigned long long index = wideIndices ? Be16(at) & 0x7FFF : *at & 0x7F;
                at += wideIndices ? 2 : 1;
                if (item != primary || index == 0 || index > properties.size()) continue;
                const TBox& box = properties[index - 1];
                if (IsBox(box.type, "ispe") && box.length >= 12)
                    shown = {true, Be32(box.body + 4), Be32(box.body + 8)};
                if (IsBox(box.type, "irot") && box.length >= 1) rotated = (box.body[0] & 1) != 0;
            }
        }
    }
    TPixelSize result = shown.known ? shown : largest;
    if (rotated) std::swap(result.width, result.height);
    return result;
}

// The top-level boxes up to the meta box, which comes before the pictures' data in every
// writer's files, and holds the sizes.
TPixelSize HeifPixelSize(TReader& in, unsigned long long ftypLength) {
    if (ftypLength < 12 || !in.Skip(ftypLength - 12)) return {};
    for (int boxes = 0; boxes < 64; ++boxes) {
        unsigned char header[16];
        if (!in.Read(header, 8)) return {};
        unsigned long long size = Be32(header);
        unsigned long long headerLength = 8;
        if (size == 1) {
            if (!in.Read(header + 8, 8)) return {};
            size = (Be32(header + 8) << 32) | Be32(header + 12);
            headerLength = 16;
        }
        if (size < headerLength) return {};
        if (IsBox(header + 4, "meta")) {
            // Sizes, properties and item tables: a few kilobytes; more is no picture we read.
            if (size - headerLength > (16u << 20)) return {};
            std::vector<unsigned char> body(size - headerLength);
            if (!in.Read(body.data(), body.size())) return {};
            return MetaPixelSize(body.data(), body.size());
        }
        if (!in.Skip(size - headerLength)) return {};
    }
    return {};
}

TPixelSize Upright(unsigned long long width, unsigned long long height, unsigned long long orientation) {
    // Orientations 5 to 8 turn the picture a quarter.
    if (orientation >= 5 && orientation <= 8) std::swap(width, height);
    return {width > 0 && height > 0, width, height};
}

}  // namespace

TPictureSize ReadPictureSize(const std::string& path) {
    TReader in(path);
    unsigned char head[12] = {};
    if (!in.Read(head, 2)) return {};
    if (head[0] == 0xFF && head[1] == 0xD8) return JpegSize(in);
    if (!in.Read(head + 2, 4)) return {};
    if (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0) return GifSize(in);
    if (!in.Read(head + 6, 6)) return {};
    if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0) return WebpSize(in);
    if (std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0) {
        // The first chunk's length came with the signature; then its name, the width and height.
        unsigned char header[12];
        if (!in.Read(header, sizeof header) || std::memcmp(header, "IHDR", 4) != 0) return {};
        return Single(Be32(header + 4), Be32(header + 8));
    }
    // A TIFF's pages are its frames; its directories may lie anywhere in the file.
    if (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0) return ReadTiffPages(path);
    if (head[0] == 'B' && head[1] == 'M') {
        // Bytes 12 to 25; the header's own size tells its kind, the oldest with 16-bit sizes.
        unsigned char header[14];
        if (!in.Read(header, sizeof header)) return {};
        if (Le32(header + 2) == 12) return Single(Le16(header + 6), Le16(header + 8));
        const auto signedHeight = static_cast<std::int32_t>(static_cast<std::uint32_t>(Le32(header + 10)));
        return Single(Le32(header + 6) & 0x7FFFFFFF,
                      static_cast<unsigned long long>(std::llabs(signedHeight)));
    }
    return {};
}

TPixelSize ReadPixelSize(const std::string& path) {
    {
        TReader in(path);
        unsigned char head[12] = {};
        if (!in.Read(head, 2)) return {};
        if (head[0] == 0xFF && head[1] == 0xD8) {
            const TPictureSize size = JpegSize(in);
            return size.known
                       ? Upright(size.width, size.height, static_cast<unsigned long long>(size.orientation))
                       : TPixelSize{};
        }
        if (!in.Read(head + 2, 2)) return {};
        const bool tiffOrder = (head[0] == 'I' && head[1] == 'I') || (head[0] == 'M' && head[1] == 'M');
        const unsigned long long magic = Get(head + 2, 2, head[0] == 'I');
        if (tiffOrder && (magic == 42 || magic == 43)) {
            const TTiffFacts facts = TiffFacts(in, head);
            return Upright(facts.width, facts.height, facts.orientation);
        }
        if (!in.Read(head + 4, 8)) return {};
        if (IsBox(head + 4, "ftyp")) {
            static const char* const brands[] = {"heic", "heix", "heim", "heis", "hevc",
                                                 "hevx", "mif1", "msf1", "avif", "avis"};
            if (std::any_of(std::begin(brands), std::end(brands),
                            [&](const char* brand) { return IsBox(head + 8, brand); }))
                return HeifPixelSize(in, Be32(head));
            // The major brand may be another; mif1 is then among the compatible ones.
            unsigned char rest[64] = {};
            const unsigned long long length = Be32(head);
            if (length < 16 || length > 12 + sizeof rest || !in.Read(rest, length - 12)) return {};
            for (std::size_t at = 4; at + 4 <= length - 12; at += 4)
                if (std::any_of(std::begin(brands), std::end(brands),
                                [&](const char* brand) { return IsBox(rest + at, brand); }))
                    return HeifPixelSize(in, 12);
            return {};
        }
    }
    const TPictureSize size = ReadPictureSize(path);
    return {size.known && size.width > 0 && size.height > 0, size.width, size.height};
}

}  // namespace ornifex
