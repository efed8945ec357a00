#include "appcore/NamePatternText.h"

#include "engine/OutputNames.h"
#include "engine/Text.h"

namespace ornifex {

namespace {

const char* const kNoDelimiter = "이름에는 /를 쓸 수 없습니다";
const char* const kUnknownToken = "%s 은(는) 모르는 토큰입니다 ({name}, {n}, {date}, {folder})";
const char* const kNoName = "이 규칙으로는 파일 이름이 나오지 않습니다";
constexpr const char* kTokens[] = {"{name}", "{n}", "{date}", "{folder}"};

// The first "{…}" that is none of the tokens, up to its closing brace (or the end); "" for none.
std::string UnknownToken(const std::string& pattern) {
    for (std::size_t at = pattern.find('{'); at != std::string::npos; at = pattern.find('{', at + 1)) {
        bool known = false;
        for (const std::string token : kTokens)
            known = known || pattern.compare(at, token.size(), token) == 0;
        if (known) continue;
        const std::size_t close = pattern.find('}', at);
        return pattern.substr(at, close == std::string::npos ? std::string::npos : close - at + 1);
    }
    return "";
}

}  // namespace

std::string NamePatternProblem(const std::string& pattern, const TranslateFunction& translate) {
    // The engine's check decides (an empty pattern is none); the words say which of its reasons holds.
    if (pattern.empty() || NamePatternError(pattern).empty()) return "";
    if (pattern.find('/') != std::string::npos) return translate(kNoDelimiter);
    if (const std::string token = UnknownToken(pattern); !token.empty())
        return FillPlaceholder(translate(kUnknownToken), token);
    return translate(kNoName);
}

}  // namespace ornifex
