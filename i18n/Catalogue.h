#pragma once
// The seven-language catalogue and text lookup. No toolkit here.
// Loaded once before any window exists and never changed after, so lookups are
// safe from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace ornifex {

// Parses the catalogue bytes and makes them the process's catalogue.
void LoadCatalogue(std::string_view bytes);

// The catalogue's lines as parsed.
const std::vector<std::string>& CatalogueLines();

// Language code such as "en"; chosen from the user's locale at load.
std::string CurrentLanguage();
void SetCurrentLanguage(const std::string& language);

// ISO 639 code of the user's formats locale, lower case; "en" for C, POSIX or none.
std::string GetUserLanguage();

// text in any catalogued language -> its text in language ("" = CurrentLanguage), else "en",
// else text itself. Never throws.
std::string TranslateText(const std::string& text, const std::string& language = {});

}  // namespace ornifex
