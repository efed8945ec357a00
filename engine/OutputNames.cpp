#include "engine/OutputNames.h"

#include <sys/stat.h>

#include <ctime>

#include "engine/ConversionPaths.h"
#include "engine/GhostscriptParams.h"
#include "engine/PhotoMetadata.h"

namespace ornifex {

namespace {

constexpr const char* kTokens[] = {"{name}", "{n}", "{date}", "{folder}"};

std::string ModificationDay(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "";
    struct tm local {};
    if (!::localtime_r(&st.st_mtime, &local)) return "";
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string Place(const ConvertSettings& settings) {
    std::string place = std::to_string(settings.ListPlace);
    const std::size_t width = std::to_string(settings.ListCount).size();
    if (place.size() < width) place.insert(0, width - place.size(), '0');
    return place;
}

// The pattern with each token replaced by what value gives for it.
template <typename Value>
std::string Expanded(const std::string& pattern, const Value& value, std::string* unknown = nullptr) {
    std::string name;
    for (std::size_t i = 0; i < pattern.size();) {
        bool replaced = false;
        if (pattern[i] == '{') {
            for (const char* token : kTokens) {
                const std::string t = token;
                if (pattern.compare(i, t.size(), t) == 0) {
                    name += value(t);
                    i += t.size();
                    replaced = true;
                    break;
                }
            }
            if (!replaced && unknown && unknown->empty()) {
                const std::size_t close = pattern.find('}', i);
                *unknown = pattern.substr(i, close == std::string::npos ? std::string::npos : close - i + 1);
            }
        }
        if (!replaced) name += pattern[i++];
    }
    return name;
}

bool Unusable(const std::string& name) { return name.empty() || name == "." || name == ".."; }

}  // namespace

std::string NamePatternError(const std::string& pattern) {
    if (pattern.find('/') != std::string::npos) return "--name cannot hold '/': outputs stay in their folder";
    std::string unknown;
    // Every token gives something for some source; what is left must still be a name.
    const std::string literal = Expanded(
        pattern, [](const std::string&) { return std::string(); }, &unknown);
    if (!unknown.empty()) return "--name knows {name}, {n}, {date} and {folder}, not '" + unknown + "'";
    if (pattern.find('\0') != std::string::npos) return "--name cannot hold a NUL character";
    // A token gives a name for any source (PatternedBase); text alone must be one itself.
    if (Unusable(literal) && literal == pattern) return "--name '" + pattern + "' gives no file name";
    return "";
}

std::string PatternedBase(const ConvertSettings& settings, const std::string& path) {
    const std::string own = BaseNameOf(path);
    if (settings.NamePattern.empty()) return own;
    const std::string name = Expanded(settings.NamePattern, [&](const std::string& token) -> std::string {
        if (token == "{name}") return own;
        if (token == "{n}") return Place(settings);
        if (token == "{folder}") return FileNameOf(FolderOf(path).substr(0, FolderOf(path).size() - 1));
        std::string day = PhotoDateTaken(path);
        return day.empty() ? ModificationDay(path) : day;
    });
    return Unusable(name) ? own : name;
}

std::string PageNamePath(const ConvertSettings& settings, const std::string& documentPath, int page) {
    return FolderOf(documentPath) + PatternedBase(settings, documentPath) + "-" + PageNumberName(page) +
           ".bmp";
}

}  // namespace ornifex
