#include "batch/FailureText.h"

#include <algorithm>

#include "engine/Text.h"

namespace ornifex {

namespace {

const TFailureWords kConverted{"%s개 변환", "%s converted"};
const TFailureWords kFailed{"%s개 실패", "%s failed"};
const TFailureWords kStopped{"%s개 중지됨", "%s stopped"};
const TFailureWords kNote{"참고: %s", "Note: %s"};
const TFailureWords kFirstFrameOnly{"프레임 %s개 중 첫 프레임만 저장했습니다",
                                    "Only the first of its %s frames was kept"};

}  // namespace

TFailureWords FailureWords(TFailure failure, bool withDetail) {
    switch (failure) {
        case TFailure::None:
            return {"", ""};
        case TFailure::NotAnImage:
            return {"이미지 파일로 인식되지 않습니다", "Not a recognised image"};
        case TFailure::ToolMessage:
            return {"변환하지 못했습니다", "The conversion failed"};
        case TFailure::TimedOut:
            return {"도구가 제한 시간을 넘겼습니다", "The tool ran past its time limit"};
        case TFailure::Killed:
            return {"도구가 강제로 종료되었습니다", "The tool was killed"};
        case TFailure::NoPage:
            if (withDetail) return {"%s 페이지를 렌더링할 수 없습니다", "Page %s could not be rendered"};
            return {"렌더링된 페이지가 없습니다", "No page could be rendered"};
        case TFailure::FolderNotWritable:
            return {"출력 폴더에 쓸 수 없습니다: %s", "The output folder cannot be written: %s"};
        case TFailure::DiskFull:
            return {"디스크가 가득 찼습니다", "The disk is full"};
        case TFailure::Policy:
            return {
                "시스템의 ImageMagick 보안 정책이 이 형식을 막습니다. 관리자가 "
                "/etc/ImageMagick-6/policy.xml에서 "
                "허용할 수 있습니다 (README 참고)",
                "Blocked by the system's ImageMagick security policy; an administrator can allow it in "
                "/etc/ImageMagick-6/policy.xml (see the README)"};
        case TFailure::TooLarge:
            return {"ImageMagick의 한도보다 큽니다: %s", "Larger than ImageMagick's limits: %s"};
        case TFailure::PageTooLarge:
            return {"%s 페이지가 ImageMagick의 한도보다 큽니다",
                    "Page %s is larger than ImageMagick's limits"};
        case TFailure::TooManyFrames:
            return {"프레임이 너무 많아 메모리에 들어가지 않습니다: %s",
                    "Too many frames for the available memory: %s"};
        case TFailure::Stopped:
            return {"사용자가 중지했습니다", "Stopped by the user"};
        case TFailure::TextFile:
            return {"이미지가 아닙니다 (텍스트 파일입니다)", "Not an image (the file holds text)"};
        case TFailure::EmptyFile:
            return {"이미지가 아닙니다 (빈 파일입니다)", "Not an image (the file is empty)"};
        case TFailure::Damaged:
            return {"파일이 손상되었거나 올바른 이미지가 아닙니다",
                    "The file is damaged or not a valid image"};
        case TFailure::PasswordProtected:
            return {"PDF가 암호로 보호되어 있습니다", "The PDF is protected by a password"};
        case TFailure::JpegPrecision:
            return {"이 JPEG의 비트 깊이는 지원되지 않습니다 (샘플당 8비트만 지원)",
                    "This JPEG's bit depth is not supported (8 bits per sample only)"};
        case TFailure::OldJpegTiff:
            return {"이 TIFF는 구식 JPEG 압축을 사용하여 올바르게 읽을 수 없습니다",
                    "This TIFF uses old-style JPEG compression, which cannot be read correctly"};
        case TFailure::MisreadGreyAlphaTiff:
            return {"이 TIFF는 회색과 투명도를 올바르게 읽을 수 없는 방식으로 저장합니다",
                    "This TIFF stores grey and transparency in a way that cannot be read correctly"};
        case TFailure::WrongFormat:
            return {"도구가 파일 이름과 다른 형식으로 저장했습니다",
                    "The tool wrote another format than the file's name says"};
    }
    return {"", ""};
}

TWordsFunction CatalogueWords(std::function<std::string(const std::string& key)> translate) {
    return [translate = std::move(translate)](const TFailureWords& words) { return translate(words.key); };
}

std::string EnglishWords(const TFailureWords& words) { return words.english; }

std::string FailureText(TFailure failure, const std::string& detail, const TWordsFunction& words) {
    // The tool's own words say more than ours.
    if (failure == TFailure::ToolMessage && !detail.empty()) return detail;
    // A page's number and a folder fill their words; any other detail is the tool's line, kept
    // below ours for whoever wants to look further.
    if (failure == TFailure::NoPage || failure == TFailure::FolderNotWritable) {
        const bool withDetail = !detail.empty();
        return FillPlaceholder(words(FailureWords(failure, withDetail)), withDetail ? detail : std::string());
    }
    const std::string text = words(FailureWords(failure, false));
    return detail.empty() ? text : text + "\n" + detail;
}

std::string OneLine(const std::string& text) {
    std::string line;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) line += (line.empty() ? "" : ": ") + text.substr(start, end - start);
        start = end + 1;
    }
    return line;
}

std::string NoteText(const std::string& note, const TWordsFunction& words) {
    return FillPlaceholder(words(kNote), note);
}

std::string RowNote(const std::string& note, unsigned long long firstFrameOf, const TWordsFunction& words) {
    if (firstFrameOf == 0) return note;
    const std::string kept = FillPlaceholder(words(kFirstFrameOnly), std::to_string(firstFrameOf));
    return note.empty() ? kept : kept + "; " + note;
}

std::string SummaryText(int converted, int failed, int stopped, const TWordsFunction& words) {
    std::string text = FillPlaceholder(words(kConverted), std::to_string(converted));
    if (failed > 0) text += ", " + FillPlaceholder(words(kFailed), std::to_string(failed));
    if (stopped > 0) text += ", " + FillPlaceholder(words(kStopped), std::to_string(stopped));
    return text;
}

}  // namespace ornifex
