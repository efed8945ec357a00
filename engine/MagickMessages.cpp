#include "engine/MagickMessages.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "engine/Text.h"

namespace ornifex {

namespace {

// Phrases are matched against the lower-cased line; PNG chunk names keep their case.

// ImageMagick refusing a coder or path that policy.xml forbids (Debian forbids PS, EPS, PDF, XPS).
constexpr std::string_view kPolicyPhrases[] = {
    "not allowed by the security policy",  // constitute.c, ImageMagick 6.9.10 and later
    "not authorized",                      // the same refusal in older ImageMagick 6 releases
};

// Warnings that the pixels are damaged or incomplete. ImageMagick still writes an image for most
// of these, with the missing part filled grey, so they must fail despite the warning severity.
constexpr std::string_view kDamagePhrases[] = {
    // libjpeg-turbo, through jpeg.c; late errors arrive as warnings once rows have been read
    "premature end of jpeg file",
    "corrupt jpeg data",
    "invalid jpeg file structure",
    "unsupported marker type",
    // ImageMagick's own readers: bmp.c, gif.c, webp.c, jpeg.c
    "insufficient image data",
    "corrupt image",
    "improper image header",
    "length and filesize do not match",
    "unexpected end-of-file",
    // libtiff, through tiff.c
    "read error on strip",
    "invalid strip byte count",
    // libpng, about the pixel stream or the header
    "idat:",
    "in ihdr",
};

// libpng starts its messages with the chunk it was reading; damage in these loses metadata only
// (text, EXIF, colour profile and colour-space notes), never pixels, and libpng skips the chunk.
constexpr std::string_view kPngMetadataChunks[] = {
    "tEXt", "zTXt", "iTXt", "eXIf", "iCCP", "sRGB", "gAMA", "cHRM", "sBIT",
    "bKGD", "pHYs", "tIME", "hIST", "sPLT", "oFFs", "pCAL", "sCAL",
};

// Other warnings about metadata alone.
constexpr std::string_view kMetadataPhrases[] = {
    // libpng writing the output: a profile that does not suit the image, an over-long text key
    "profile 'icc'",
    "keyword truncated",
    // png.c reading a tIME chunk
    "ignoring invalid time value",
    // libtiff, about tags it skips or reads anyway
    "unknown field with tag",
    "ascii value for tag",
    "tags are not sorted in ascending order",
    // libjpeg-turbo, about the JFIF header's version field
    "unknown jfif revision number",
    // profile.c, about an embedded profile it drops: an XMP packet that is no well-formed XML
    // ("CorruptImageProfile `photo.jpg' (XMP)")
    "corruptimageprofile",
};

// libtiff's remarks on files whose first picture it still reads whole (checked against the
// undamaged pixels): LZW data written by libtiff releases before 5.0, as in its own test image
// quad-lzw-compat.tiff, and a list of directories that leads back to an earlier one, where libtiff
// stops at the last new directory.
constexpr std::string_view kHarmlessTiffPhrases[] = {
    "old-style lzw codes",           // tif_lzw.c, LZWPreDecode
    "has ifd looping to directory",  // tif_dirread.c, _TIFFCheckDirNumberAndOffset
    "might be an ifd loop",          // tif_dir.c, TIFFAdvanceDirectory
};

// Failing lines that only follow from an earlier one: the empty image a reader gave up on, the
// writer choking on it, ImageMagick's summary that nothing was read or written. Printed in the
// same order for every output, they would give one file a different reason for each.
constexpr std::string_view kConsequencePhrases[] = {
    "negative or zero image size",  // image.c, CloneImage, before the JPEG reader says why
    "no images defined",            // convert.c
    "no pixels defined in cache",  "memory allocation failed", "is zero in ihdr", "invalid ihdr data",
    "toomanyexceptions",     // exception.c, once the list of them is full
    "unable to write file",  // constitute.c, after the writer's own line
};

// Causes that have words of their own; the first row a line matches names it.
struct CausePhrase {
    std::string_view phrase;
    TMagickCause cause;
};
constexpr CausePhrase kCausePhrases[] = {
    // jpeg.c relaying libjpeg-turbo, which reads 8-bit samples only in this build
    {"unsupported jpeg data precision", TMagickCause::JpegPrecision},
    // tif_ojpeg.c, OJPEGSetupDecode: ImageMagick takes its YCbCr for RGB
    {"old-style jpeg compression", TMagickCause::OldJpegTiff},
    // Writers on a full disk (or any failed write): png.c, tiff.c through libtiff, constitute.c
    {"writeblob failed", TMagickCause::WriteFailed},
    {"write error", TMagickCause::WriteFailed},
    {"io error writing", TMagickCause::WriteFailed},
    {"unable to write file", TMagickCause::WriteFailed},
    {"maximum tiff file size exceeded", TMagickCause::WriteFailed},
    {"no space left on device", TMagickCause::WriteFailed},
    // Readers that found no picture of their kind at the start of the file
    {"improper image header", TMagickCause::Damaged},
    {"not a jpeg file", TMagickCause::Damaged},
    {"jpeg datastream contains no image", TMagickCause::Damaged},
    {"not a tiff", TMagickCause::Damaged},
    {"cannot read tiff header", TMagickCause::Damaged},
    {"can not read tiff directory count", TMagickCause::Damaged},
    {"failed to read directory", TMagickCause::Damaged},
};

enum class Severity { Unmarked, Warning, Error };

struct Line {
    std::string text;
    std::string shown;  // text without the name ImageMagick quotes at its end
    Severity severity = Severity::Unmarked;
};

// "reason `name'" gives "reason": the name is the input's path, the hidden file being written, or
// a library function, none of which says more to the user than the row already does.
std::string WithoutQuotedName(const std::string& text) {
    if (text.empty() || text.back() != '\'') return text;
    const auto open = text.rfind(" `");
    if (open == std::string::npos) return text;
    return text.substr(0, open);
}

// libtiff starts a line with the file's name ("in.tif: Can not read ...").
std::string WithoutLeadingName(const std::string& text, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!name.empty() && text.size() > name.size() + 2 && text.compare(0, name.size(), name) == 0 &&
            text.compare(name.size(), 2, ": ") == 0)
            return text.substr(name.size() + 2);
    }
    return text;
}

template <std::size_t N>
bool ContainsAny(const std::string& lowered, const std::string_view (&phrases)[N]) {
    return std::any_of(std::begin(phrases), std::end(phrases),
                       [&](std::string_view p) { return lowered.find(p) != std::string::npos; });
}

// "convert", "magick" and Debian's "convert-im6.q16" (which a link of another name reports).
bool IsMagickProgramName(std::string_view name) {
    for (std::string_view program : {"convert", "magick"}) {
        if (name.substr(0, program.size()) != program) continue;
        const std::string_view rest = name.substr(program.size());
        if (rest.empty() || (rest[0] == '-' && rest.find(' ') == std::string_view::npos)) return true;
    }
    return false;
}

// ImageMagick's shape is "program: reason `detail' @ severity/file.c/Function/line.".
Line Parse(std::string_view raw, const std::vector<std::string>& names) {
    Line line;
    const auto prefixEnd = raw.find(": ");
    if (prefixEnd != std::string_view::npos && IsMagickProgramName(raw.substr(0, prefixEnd)))
        raw.remove_prefix(prefixEnd + 2);
    const auto at = raw.rfind(" @ ");
    if (at != std::string_view::npos) {
        const std::string_view location = raw.substr(at + 3);
        const bool oneWord = location.find(' ') == std::string_view::npos;
        if (oneWord && location.substr(0, 8) == "warning/") {
            line.severity = Severity::Warning;
        } else if (oneWord && location.find('/') != std::string_view::npos) {
            line.severity = Severity::Error;  // "error/", "fatal/" and anything graver than a warning
        }
        if (line.severity != Severity::Unmarked) raw = raw.substr(0, at);
    }
    line.text = std::string(raw);
    line.shown = WithoutQuotedName(WithoutLeadingName(line.text, names));
    return line;
}

bool IsPngMetadataChunkLine(const std::string& text) {
    if (text.size() < 5 || text[4] != ':') return false;
    const std::string_view name(text.data(), 4);
    return std::find(std::begin(kPngMetadataChunks), std::end(kPngMetadataChunks), name) !=
           std::end(kPngMetadataChunks);
}

// A warning that leaves the picture as it should be: about metadata alone, or a harmless remark.
bool IsKeptWarning(const std::string& text) {
    const std::string lowered = LowerAscii(text);
    // A damage phrase wins, should a line ever name both.
    if (ContainsAny(lowered, kDamagePhrases)) return false;
    return IsPngMetadataChunkLine(text) || ContainsAny(lowered, kMetadataPhrases) ||
           ContainsAny(lowered, kHarmlessTiffPhrases);
}

TMagickCause CauseOf(const std::string& text) {
    const std::string lowered = LowerAscii(text);
    for (const CausePhrase& row : kCausePhrases)
        if (lowered.find(row.phrase) != std::string::npos) return row.cause;
    if (ContainsAny(lowered, kDamagePhrases)) return TMagickCause::Damaged;
    return TMagickCause::Other;
}

std::string_view Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

TMagickVerdict JudgeMagickOutput(const std::string& output, const std::vector<std::string>& names) {
    TMagickVerdict verdict;
    const Line* firstFailure = nullptr;
    const Line* firstCause = nullptr;
    std::string firstPolicy;
    std::vector<Line> lines;
    std::string_view rest(output);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view raw = Trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!raw.empty()) lines.push_back(Parse(raw, names));
    }
    for (const Line& line : lines) {
        const std::string lowered = LowerAscii(line.text);
        if (ContainsAny(lowered, kPolicyPhrases)) {
            if (firstPolicy.empty()) firstPolicy = line.shown;
        } else if (line.severity == Severity::Warning && IsKeptWarning(line.text)) {
            // ImageMagick says some twice: the bitmap pass repeats a cHRM fault while writing.
            if (std::find(verdict.notes.begin(), verdict.notes.end(), line.shown) == verdict.notes.end())
                verdict.notes.push_back(line.shown);
            continue;
        }
        if (!firstFailure) firstFailure = &line;
        if (!firstCause && !ContainsAny(lowered, kConsequencePhrases)) firstCause = &line;
    }
    verdict.policy = !firstPolicy.empty();
    verdict.fails = firstFailure != nullptr;
    // The refusal is the cause; the "no images defined" that follows it is only its consequence.
    if (verdict.policy) {
        verdict.message = firstPolicy;
    } else if (verdict.fails) {
        const Line& decided = firstCause ? *firstCause : *firstFailure;
        verdict.message = decided.shown;
        verdict.cause = CauseOf(decided.text);
    } else if (!verdict.notes.empty()) {
        verdict.message = verdict.notes.front();
    }
    return verdict;
}

}  // namespace ornifex
