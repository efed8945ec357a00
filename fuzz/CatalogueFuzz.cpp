// The catalogue parser and lookups on any bytes. The input is the first catalogue and its second
// half the added one. A catalogue holds valid UTF-8 or nothing at all, so a lookup of valid UTF-8
// can only give valid UTF-8, whatever either catalogue held.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/Utf8.h"
#include "i18n/Catalogue.h"

namespace {

using ornifex::fuzz::ValidUtf8;

[[noreturn]] void Fail(const char* what, const std::string& key, const std::string& language) {
    std::fprintf(stderr, "%s: key \"%s\" in \"%s\"\n", what, key.c_str(), language.c_str());
    std::abort();
}

void Check(const std::string& key) {
    for (const char* language : {"", "en", "ko", "ja", "fr", "xx"}) {
        const std::string result = ornifex::TranslateText(key, language);
        if (ValidUtf8(key) && !ValidUtf8(result)) Fail("invalid UTF-8 from a lookup", key, language);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ornifex::LoadCatalogue(bytes);
    ornifex::LoadExtraCatalogue(bytes.substr(size / 2));
    ornifex::SetCurrentLanguage("ja");

    std::string_view text = bytes;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const bool loaded = !ornifex::CatalogueLines().empty();
    if (!ValidUtf8(text) && loaded) Fail("invalid UTF-8 loaded", std::string(text), {});
    if (ValidUtf8(text) && !text.empty() && !loaded) Fail("valid UTF-8 refused", std::string(text), {});

    for (const char* key : {"Version", "version", "Home", "Ornifex", "FileName", "\\n", ""}) Check(key);
    // A text of the input's own: its last line's, as the window would look it up.
    std::string_view last = bytes;
    while (!last.empty() && (last.back() == '\r' || last.back() == '\n')) last.remove_suffix(1);
    const std::size_t cut = last.find_last_of("\r\n");
    if (cut != std::string_view::npos) last.remove_prefix(cut + 1);
    const std::size_t eq = last.find('=');
    Check(std::string(eq == std::string_view::npos ? last : last.substr(eq + 1)));
    Check(std::string(bytes.substr(0, 64)));
    return 0;
}
