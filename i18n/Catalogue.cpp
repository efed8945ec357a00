#include "i18n/Catalogue.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "engine/Text.h"

namespace ornifex {
namespace {

struct Catalogue {
    std::vector<std::string> lines;
    // Position of each line's first '=', or npos: such a line has an empty code and text.
    std::vector<std::size_t> split;

    std::string_view Code(std::size_t i) const {
        return split[i] == std::string::npos ? std::string_view()
                                             : std::string_view(lines[i]).substr(0, split[i]);
    }
    std::string_view Text(std::size_t i) const {
        return split[i] == std::string::npos ? std::string_view()
                                             : std::string_view(lines[i]).substr(split[i] + 1);
    }
};

// Readers take a snapshot, so a reload (tests, start-up) never pulls lines from under a lookup.
// The lock guards only the pointer copy; the lines themselves are never changed.
std::mutex gCatalogueMutex;
std::shared_ptr<const Catalogue> gCatalogue = std::make_shared<const Catalogue>();
// The texts the program added later, in a file of the same format beside the first.
std::shared_ptr<const Catalogue> gExtra = std::make_shared<const Catalogue>();

std::shared_ptr<const Catalogue> Snapshot(const std::shared_ptr<const Catalogue>& which) {
    std::lock_guard lock(gCatalogueMutex);
    return which;
}

std::shared_ptr<const Catalogue> Snapshot() { return Snapshot(gCatalogue); }

void Install(std::shared_ptr<const Catalogue>& which, std::shared_ptr<const Catalogue> catalogue) {
    std::lock_guard lock(gCatalogueMutex);
    which.swap(catalogue);
    // The old catalogue goes with the parameter, after the lock is released.
}

std::mutex gLanguageMutex;
std::string gLanguage;

std::shared_ptr<const Catalogue> Parse(std::string_view bytes) {
    auto cat = std::make_shared<Catalogue>();
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (!IsValidUtf8(bytes)) return cat;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        cat->lines.emplace_back(bytes.substr(pos, end - pos));
        // One CR, then one LF: CR LF, a lone LF and a lone CR each end exactly one line.
        if (end < bytes.size() && bytes[end] == '\r') ++end;
        if (end < bytes.size() && bytes[end] == '\n') ++end;
        pos = end;
    }
    cat->split.reserve(cat->lines.size());
    for (const auto& line : cat->lines) cat->split.push_back(line.find('='));
    return cat;
}

std::string ReplaceLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\r';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The text's translation in cat; false when cat does not hold the text.
bool LookupIn(const Catalogue& catalogue, const std::string& text, const std::string& lang,
              std::string& result) {
    const Catalogue* cat = &catalogue;
    const std::size_t count = cat->lines.size();

    std::size_t key = 0;
    while (key < count && !EqualsIgnoringCase(cat->Text(key), text)) ++key;
    if (key == count) return false;

    std::size_t start = key;
    while (start > 0 && !cat->lines[start - 1].empty()) --start;

    for (const std::string_view candidate : {std::string_view(lang), std::string_view("en")}) {
        for (std::size_t i = start; i < count && !cat->lines[i].empty(); ++i) {
            if (cat->Code(i) == candidate) {
                result = ReplaceLineBreaks(cat->Text(i));
                return true;
            }
        }
    }
    return true;
}

std::string Lookup(const std::string& text, const std::string& language) {
    std::string result = ReplaceLineBreaks(text);
    if (text.empty()) return result;
    const std::string lang = language.empty() ? CurrentLanguage() : language;
    if (!LookupIn(*Snapshot(gCatalogue), text, lang, result)) LookupIn(*Snapshot(gExtra), text, lang, result);
    return result;
}

}  // namespace

void LoadCatalogue(std::string_view bytes) {
    try {
        Install(gCatalogue, Parse(bytes));
    } catch (...) {
        // Out of memory while parsing: keep what the catalogue held.
    }
}

void LoadExtraCatalogue(std::string_view bytes) {
    try {
        Install(gExtra, Parse(bytes));
    } catch (...) {
    }
}

void StartCatalogue(std::string_view bytes) {
    LoadCatalogue(bytes);
    try {
        SetCurrentLanguage(GetUserLanguage().substr(0, 2));
    } catch (...) {
        SetCurrentLanguage("en");
    }
}

void ReleaseCatalogue() {
    try {
        Install(gCatalogue, std::make_shared<const Catalogue>());
        Install(gExtra, std::make_shared<const Catalogue>());
    } catch (...) {
    }
    SetCurrentLanguage({});
}

const std::vector<std::string>& CatalogueLines() { return Snapshot()->lines; }

std::string CurrentLanguage() {
    std::lock_guard lock(gLanguageMutex);
    return gLanguage;
}

void SetCurrentLanguage(const std::string& language) {
    std::lock_guard lock(gLanguageMutex);
    try {
        gLanguage = language;
    } catch (...) {
    }
}

std::string LanguageOfLocaleName(std::string_view name) {
    // language[_territory][.codeset][@modifier]; Qt also accepts '-' after the language.
    const std::size_t end = name.find_first_of("_-.@");
    const std::string_view lang = name.substr(0, end);
    if (lang == "C" || lang == "POSIX") return "en";
    if (lang.size() < 2 || lang.size() > 3) return "en";
    std::string out;
    for (const char c : lang) {
        const char lower = LowerAsciiLetter(c);
        if (lower < 'a' || lower > 'z') return "en";
        out += lower;
    }
    return out;
}

std::string GetUserLanguage() {
    try {
        // The formats locale, as the toolkit's system locale reads it; an empty value counts as unset.
        for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value && *value) return LanguageOfLocaleName(value);
        }
    } catch (...) {
    }
    return "en";
}

std::string TranslateText(const std::string& text, const std::string& language) {
    try {
        return Lookup(text, language);
    } catch (...) {
        return text;
    }
}

}  // namespace ornifex
