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

std::string AppliedChoicesText(const std::string& format, const ConvertSettings& options,
                               const TranslateFunction& translate) {
    const TOutputFormat* row = FindOutputFormat(format);
    std::string text = row ? std::string(row->Name) : format;
    text += ", ";
    text += options.UseWidth ? FillPlaceholder(translate(kWidth), std::to_string(options.Width))
                             : translate(kOriginalSize);
    // Elsewhere the quality changes no pixel (a PNG's compression level at most).
    if (row && row->Quality != TQualityRule::ByInput)
        text += ", " + FillPlaceholder(translate(kQuality), std::to_string(options.Quality));
    if (!row || row->TakesMetadata)
        text += ", " + translate(options.StripMetadata ? kMetadataRemoved : kMetadataKept);
    return text;
}

}  // namespace ornifex
