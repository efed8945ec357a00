#include "appcore/AppliedChoices.h"

#include "engine/OutputFormats.h"
#include "engine/SizeMode.h"
#include "engine/Text.h"

namespace ornifex {

namespace {

const char* const kOriginalSize = "원래 크기";
const char* const kWidth = "너비 %s px";
const char* const kQuality = "품질 %s";
const char* const kMetadataKept = "메타데이터 유지";
const char* const kMetadataRemoved = "메타데이터 지움";
const char* const kHeight = "높이 %s px";
const char* const kWithin = "%s px 안에";
const char* const kLongEdge = "긴 변 %s px";
const char* const kScale = "비율 %s%";
const char* const kNotEnlarged = "키우지 않음";
const char* const kDocumentDpi = "문서 %s dpi";
const char* const kNames = "이름 %s";
const char* const kTakenSkipped = "있는 이름은 건너뜀";
const char* const kTakenReplaced = "있던 파일은 휴지통으로";
const char* const kOriginalsTrashed = "원본은 휴지통으로";
const char* const kDatesKept = "날짜 유지";

std::string SizeText(const ConvertSettings& options, const TranslateFunction& translate) {
    if (options.UseWidth) return FillPlaceholder(translate(kWidth), std::to_string(options.Width));
    switch (options.SizeMode) {
        case TSizeMode::None:
            return translate(kOriginalSize);
        case TSizeMode::Height:
            return FillPlaceholder(translate(kHeight), std::to_string(options.BoxHeight));
        case TSizeMode::Fit:
            return FillPlaceholder(translate(kWithin), std::to_string(options.BoxWidth) + "×" +
                                                           std::to_string(options.BoxHeight));
        case TSizeMode::LongEdge:
            return FillPlaceholder(translate(kLongEdge), std::to_string(options.LongEdge));
        case TSizeMode::Scale:
            return FillPlaceholder(translate(kScale), std::to_string(options.Scale));
    }
    return translate(kOriginalSize);
}

// The output choices that differ from what a batch always did, each after a comma.
std::string OutputText(const ConvertSettings& options, const TranslateFunction& translate) {
    std::string text;
    const auto add = [&](const std::string& part) { text += ", " + part; };
    if (options.Dpi != ConvertSettings().Dpi)
        add(FillPlaceholder(translate(kDocumentDpi), std::to_string(options.Dpi)));
    if (!options.NamePattern.empty()) add(FillPlaceholder(translate(kNames), options.NamePattern));
    if (options.IfExists == TNameClash::Skip) add(translate(kTakenSkipped));
    if (options.IfExists == TNameClash::Replace) add(translate(kTakenReplaced));
    if (options.ReplaceOriginals) add(translate(kOriginalsTrashed));
    if (options.KeepDate) add(translate(kDatesKept));
    return text;
}

}  // namespace

std::string AppliedChoicesText(const TOutputFormat& format, const ConvertSettings& options,
                               const TranslateFunction& translate) {
    std::string text(format.Name);
    text += ", ";
    text += SizeText(options, translate);
    if (options.NoEnlarge && ResizesOutput(options)) text += ", " + translate(kNotEnlarged);
    // Elsewhere the quality changes no pixel (a PNG's compression level at most).
    if (format.Quality != TQualityRule::ByInput)
        text += ", " + FillPlaceholder(translate(kQuality), std::to_string(options.Quality));
    if (format.TakesMetadata)
        text += ", " + translate(options.StripMetadata ? kMetadataRemoved : kMetadataKept);
    return text + OutputText(options, translate);
}

}  // namespace ornifex
