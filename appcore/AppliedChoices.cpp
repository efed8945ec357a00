#include "appcore/AppliedChoices.h"

#include "engine/OutputFormats.h"
#include "engine/Text.h"

namespace ornifex {

namespace {

const char* const kOriginalSize = "원래 크기";
const char* const kWidth = "너비 %s px";
const char* const kQuality = "품질 %s";
const char* const kMetadataKept = "메타데이터 유지";
const char* const kMetadataRemoved = "메타데이터 지움";

}  // namespace

std::string AppliedChoicesText(const TOutputFormat& format, const ConvertSettings& options,
                               const TranslateFunction& translate) {
    std::string text(format.Name);
    text += ", ";
    text += options.UseWidth ? FillPlaceholder(translate(kWidth), std::to_string(options.Width))
                             : translate(kOriginalSize);
    // Elsewhere the quality changes no pixel (a PNG's compression level at most).
    if (format.Quality != TQualityRule::ByInput)
        text += ", " + FillPlaceholder(translate(kQuality), std::to_string(options.Quality));
    if (format.TakesMetadata)
        text += ", " + translate(options.StripMetadata ? kMetadataRemoved : kMetadataKept);
    return text;
}

}  // namespace ornifex
