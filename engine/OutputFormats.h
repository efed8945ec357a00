#pragma once
// The output formats, one row each. The tools' parameters, the window, its "/auto" command line and
// ornifex-convert's --format all take the formats from here, so a new format is a new row.
// Constant data; any thread.
#include <string>
#include <string_view>

namespace ornifex {

// How the quality setting reaches the tool that writes the output.
enum class TQualityRule {
    // ImageMagick's -quality, only for a GIF, JPG or RAW input; other inputs get ImageMagick's default.
    ByInput,
    // Frames coalesced first; lossless at 100, else ImageMagick's -quality.
    Webp,
    // cjpeg's own -quality; ImageMagick writes only the bitmap.
    Cjpeg,
    // libheif's quality (0 to 100) as it stands; lossless at 100 (EncoderParams.h).
    Heif,
    // cjxl's --quality, which follows libjpeg's scale; lossless at 100 (EncoderParams.h).
    Jxl,
};

// The tools that write the output.
enum class TConversionRoute {
    Magick,           // ImageMagick writes it directly
    BitmapThenCjpeg,  // ImageMagick writes an uncompressed bitmap of the first frame, cjpeg encodes it
    // ImageMagick writes a lossless PNG of the first frame, the format's own encoder (heif-enc,
    // cjxl) encodes it; a JPEG goes to cjxl as it is (EncoderConversion.h).
    PngThenEncoder,
};

struct TOutputFormat {
    std::string_view Name;       // as shown, stored and typed on a command line: "JPG"
    std::string_view OtherName;  // another name people type for it ("JPEG"), or ""
    std::string_view Extension;  // the output files', lower case, without the full stop
    bool KeepsAllFrames;         // every frame of the input, not only the first
    bool TakesMetadata;          // the source's EXIF, XMP and IPTC are copied into the output
    TQualityRule Quality;
    TConversionRoute Route;
};

// In the order the window offers them.
inline constexpr TOutputFormat kOutputFormats[] = {
    {"JPG", "JPEG", "jpg", false, true, TQualityRule::Cjpeg, TConversionRoute::BitmapThenCjpeg},
    {"PNG", "", "png", false, true, TQualityRule::ByInput, TConversionRoute::Magick},
    // A GIF holds no EXIF, XMP or IPTC; ImageMagick leaves it the colour profile alone.
    {"GIF", "", "gif", true, false, TQualityRule::ByInput, TConversionRoute::Magick},
    {"WEBP", "", "webp", true, true, TQualityRule::Webp, TConversionRoute::Magick},
    {"TIFF", "TIF", "tiff", false, true, TQualityRule::ByInput, TConversionRoute::Magick},
    // The encoders take the metadata from the PNG between (EncoderConversion.h), as far as each can.
    {"AVIF", "", "avif", false, true, TQualityRule::Heif, TConversionRoute::PngThenEncoder},
    {"HEIC", "HEIF", "heic", false, true, TQualityRule::Heif, TConversionRoute::PngThenEncoder},
    {"JXL", "JPEGXL", "jxl", false, true, TQualityRule::Jxl, TConversionRoute::PngThenEncoder},
};

// The first row: what a conversion writes when nothing else was chosen.
inline constexpr const TOutputFormat* kDefaultOutputFormat = &kOutputFormats[0];

// A format is resolved to its row once, where its name comes in (a button, a stored setting, a
// command line), and the row is what travels on, so no later step can read the name differently.

// The row whose name is name in any case (ASCII letters only), or nullptr.
const TOutputFormat* FindOutputFormat(std::string_view name);

// The row whose name or other name is typed, in any case, or nullptr.
const TOutputFormat* OutputFormatTyped(std::string_view typed);

// The row's extension as text.
std::string OutputExtension(const TOutputFormat& format);

// The names in lower case as a sentence lists them: "jpg, png, gif, webp, tiff, avif, heic or jxl".
std::string OutputFormatList();

}  // namespace ornifex
