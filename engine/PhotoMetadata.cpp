#include "engine/PhotoMetadata.h"

#include <sys/stat.h>

#include <algorithm>
#include <exiv2/exiv2.hpp>
#include <mutex>
#include <vector>

#include "engine/JxlInput.h"

namespace ornifex {

namespace {

// Exiv2 0.27 hands images out in std::auto_ptr, which this file alone is allowed to name.
using ImagePtr = Exiv2::Image::AutoPtr;

// Exiv2 has one log handler for the whole program while conversions run on several threads at
// once: each thread's messages go to the conversion running on it, and none to the terminal.
thread_local std::vector<std::string>* tMessages = nullptr;

void AddMessage(std::vector<std::string>& messages, std::string text) {
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    if (!text.empty() && std::find(messages.begin(), messages.end(), text) == messages.end())
        messages.push_back(std::move(text));
}

void Collect(int, const char* message) {
    if (tMessages && message) AddMessage(*tMessages, message);
}

std::recursive_mutex gXmpRegistry;
void LockXmpRegistry(void*, bool lock) {
    if (lock)
        gXmpRegistry.lock();
    else
        gXmpRegistry.unlock();
}

// Once, before any thread uses Exiv2: the XMP toolkit's start is not safe on several threads, nor
// is its namespace registry, which decoding an unknown namespace writes, without a lock of ours.
void SetUpExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setHandler(Collect);
        Exiv2::XmpParser::initialize(LockXmpRegistry, nullptr);
    });
}

// What Exiv2 says on this thread while it lives.
class TMessages {
public:
    TMessages() : FPrevious(tMessages) {
        SetUpExiv2();
        tMessages = &FMessages;
    }
    ~TMessages() { tMessages = FPrevious; }
    TMessages(const TMessages&) = delete;
    TMessages& operator=(const TMessages&) = delete;

    void Add(const std::exception& error) { AddMessage(FMessages, error.what()); }
    TMetadataOutcome Outcome(bool ok) const {
        TMetadataOutcome outcome;
        outcome.ok = ok;
        for (const std::string& message : FMessages)
            outcome.note += (outcome.note.empty() ? "" : "; ") + message;
        return outcome;
    }

private:
    std::vector<std::string>* FPrevious;
    std::vector<std::string> FMessages;
};

ImagePtr Open(const std::string& path) {
    ImagePtr image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    return image;
}

template <typename Step>
void Try(TMessages& messages, const Step& step) {
    try {
        step();
    } catch (const std::exception& error) {
        messages.Add(error);
    }
}

void Clear(Exiv2::Image& image, TMessages& messages) {
    Try(messages, [&] { image.clearExifData(); });
    Try(messages, [&] { image.clearXmpData(); });
    Try(messages, [&] { image.clearIptcData(); });
    Try(messages, [&] { image.clearComment(); });
}

// Whether image holds nothing that Clear would take out.
bool HoldsNothing(Exiv2::Image& image) {
    return image.exifData().empty() && image.xmpData().empty() && image.xmpPacket().empty() &&
           image.iptcData().empty() && image.comment().empty() && !image.iccProfileDefined();
}

void Upright(Exiv2::ExifData& exif, Exiv2::XmpData& xmp) {
    const Exiv2::ExifKey orientation("Exif.Image.Orientation");
    if (exif.findKey(orientation) != exif.end()) exif["Exif.Image.Orientation"] = uint16_t(1);
    Exiv2::ExifThumb(exif).erase();
    const Exiv2::XmpKey xmpOrientation("Xmp.tiff.Orientation");
    if (xmp.findKey(xmpOrientation) != xmp.end()) xmp["Xmp.tiff.Orientation"] = "1";
}

// Which file stands at a path, and as written when: a rewrite changes one of them.
struct TStamp {
    ino_t inode = 0;
    off_t size = -1;
    long long modified = 0;
    bool operator==(const TStamp&) const = default;
};
TStamp Stamp(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {info.st_ino, info.st_size, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

// Writes what image now holds. Exiv2 refuses what it cannot encode before it touches the file, and
// fails while rewriting it only for the system's reasons, which may leave it cut short: false then.
bool Write(Exiv2::Image& image, const std::string& path, TMessages& messages, bool& written) {
    const TStamp before = Stamp(path);
    try {
        image.writeMetadata();
        written = true;
        return true;
    } catch (const std::exception& error) {
        messages.Add(error);
        written = false;
        return Stamp(path) == before;
    }
}

// Takes EXIF, XMP and IPTC out of target, with keepOrientation all but an EXIF orientation other
// than 1; false when they may still be in it.
bool Strip(const std::string& target, TMessages& messages, bool keepOrientation = false) {
    try {
        ImagePtr image = Open(target);
        const Exiv2::ExifKey key("Exif.Image.Orientation");
        const auto found = image->exifData().findKey(key);
        const long orientation = keepOrientation && found != image->exifData().end() ? found->toLong() : 1;
        Clear(*image, messages);
        if (orientation > 1 && orientation <= 8)
            image->exifData()["Exif.Image.Orientation"] = static_cast<uint16_t>(orientation);
        bool written = false;
        return Write(*image, target, messages, written) && written;
    } catch (const std::exception& error) {
        messages.Add(error);
        return false;
    }
}

}  // namespace

TMetadataOutcome CopyPhotoMetadata(const std::string& source, const std::string& target, bool profileOnly,
                                   bool withProfile) {
    TMessages messages;
    ImagePtr from;
    try {
        from = Open(source);
    } catch (const std::exception& error) {
        messages.Add(error);
        // Nothing to copy; what the tool wrote itself still goes when only the profile may stay.
        return messages.Outcome(!profileOnly || Strip(target, messages));
    }
    ImagePtr to;
    try {
        to = Open(target);
    } catch (const std::exception& error) {
        // The file stays as the tool wrote it, with the tool's own metadata in it.
        messages.Add(error);
        return messages.Outcome(!profileOnly);
    }
    // Nothing to take out and nothing to carry: a PNG's or JPEG's rewrite would only copy the file
    // again. (A WEBP's makes it an extended file, as its outputs have always been.)
    const bool rewriteCopies = to->mimeType() == "image/png" || to->mimeType() == "image/jpeg";
    const bool carriesNothing =
        rewriteCopies && !(withProfile && from->iccProfileDefined()) &&
        (profileOnly || (from->exifData().empty() && from->xmpData().empty() && from->iptcData().empty()));
    if (carriesNothing && HoldsNothing(*to)) return messages.Outcome(true);
    // What the tool wrote itself goes first, so that only the source's, set upright, remains.
    Clear(*to, messages);
    if (withProfile && from->iccProfileDefined()) {
        Try(messages, [&] {
            Exiv2::DataBuf profile(from->iccProfile()->pData_, from->iccProfile()->size_);
            to->setIccProfile(profile, false);
        });
    }
    if (!profileOnly) {
        Try(messages, [&] {
            Exiv2::ExifData exif = from->exifData();
            Exiv2::XmpData xmp = from->xmpData();
            Upright(exif, xmp);
            // Each kind only where the format holds it (a WEBP holds no IPTC).
            Try(messages, [&] {
                if (!exif.empty()) to->setExifData(exif);
            });
            Try(messages, [&] {
                if (!xmp.empty()) to->setXmpData(xmp);
            });
            Try(messages, [&] {
                if (!from->iptcData().empty()) to->setIptcData(from->iptcData());
            });
        });
    }
    bool written = false;
    const bool intact = Write(*to, target, messages, written);
    return messages.Outcome(intact && (written || !profileOnly));
}

TMetadataOutcome StripPhotoMetadata(const std::string& target, bool keepOrientation) {
    TMessages messages;
    const bool stripped = Strip(target, messages, keepOrientation);
    return messages.Outcome(stripped);
}

TMetadataOutcome EmbedExifBlock(const std::string& target, const std::string& block) {
    TMessages messages;
    Exiv2::ExifData exif;
    Try(messages, [&] {
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(block.data()),
                                  static_cast<uint32_t>(block.size()));
    });
    if (exif.empty()) return messages.Outcome(true);
    ImagePtr image;
    try {
        // What Exiv2 says of the EXIF being replaced is of no concern: a scope of its own takes it.
        const TMessages replaced;
        image = Open(target);
    } catch (const std::exception& error) {
        messages.Add(error);
        return messages.Outcome(true);
    }
    Exiv2::XmpData noXmp;
    Upright(exif, noXmp);
    Try(messages, [&] { image->setExifData(exif); });
    bool written = false;
    return messages.Outcome(Write(*image, target, messages, written));
}

std::string UprightExifBlock(const std::string& source) {
    TMessages messages;
    std::string block;
    Try(messages, [&] {
        const ImagePtr image = Open(source);
        Exiv2::ExifData exif = image->exifData();
        if (exif.empty()) return;
        Exiv2::XmpData xmp;
        Upright(exif, xmp);
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
        block.assign(blob.begin(), blob.end());
    });
    return block;
}

namespace {

std::string DayTaken(const Exiv2::ExifData& exif) {
    for (const char* key :
         {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized", "Exif.Image.DateTime"}) {
        const auto found = exif.findKey(Exiv2::ExifKey(key));
        if (found == exif.end()) continue;
        // "2024:07:14 10:22:33"; cameras that know no date write blanks or zeros.
        const std::string text = found->toString();
        if (text.size() < 10 || text[4] != ':' || text[7] != ':') continue;
        const std::string day = text.substr(0, 4) + "-" + text.substr(5, 2) + "-" + text.substr(8, 2);
        const bool digits =
            std::all_of(day.begin(), day.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
        if (!digits || day.substr(0, 4) == "0000" || day.substr(5, 2) == "00" || day.substr(8, 2) == "00")
            continue;
        return day;
    }
    return {};
}

}  // namespace

std::string PhotoDateTaken(const std::string& path) {
    TMessages messages;
    std::string date;
    Try(messages, [&] { date = DayTaken(Open(path)->exifData()); });
    if (!date.empty()) return date;
    // A JPEG XL's EXIF is mostly compressed, which this Exiv2 cannot read.
    const std::string block = ReadJxlExif(path);
    if (block.empty()) return {};
    Try(messages, [&] {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(block.data()),
                                  static_cast<uint32_t>(block.size()));
        date = DayTaken(exif);
    });
    return date;
}

}  // namespace ornifex
