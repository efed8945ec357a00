#pragma once
// The seven-language catalogue and text lookup. No toolkit here.
// Loaded once before any window exists and never changed after, so lookups are
// safe from any thread. Nothing here throws to its caller.
#include <string>
#include <string_view>
#include <vector>

namespace ornifex {

// Parses the catalogue bytes and makes them the process's catalogue: an optional UTF-8
// byte-order mark, lines ended by CR, LF or CR LF, empty lines between blocks. Bytes that are
// not valid UTF-8 leave the catalogue empty. Call before other threads look texts up.
void LoadCatalogue(std::string_view bytes);

// The second catalogue, of the same format, with the texts added after the first: a text the
// first does not hold is looked up here. Call before other threads look texts up.
void LoadExtraCatalogue(std::string_view bytes);

// Start-up: LoadCatalogue(bytes), then the current language := the first two letters of
// GetUserLanguage().
void StartCatalogue(std::string_view bytes);

// Shutdown: empties both catalogues and clears the current language.
void ReleaseCatalogue();

// The catalogue's lines as parsed, separator lines included. The reference stays valid until
// the next LoadCatalogue or ReleaseCatalogue.
const std::vector<std::string>& CatalogueLines();

// Language code such as "en"; chosen from the user's locale at load. Any thread.
std::string CurrentLanguage();
// Any thread, but the program changes it only while no batch runs.
void SetCurrentLanguage(const std::string& language);

// ISO 639 code of the user's formats locale, lower case; "en" for C, POSIX or none.
std::string GetUserLanguage();

// The language part of a POSIX locale name ("fr_FR.UTF-8" -> "fr", "fil_PH" -> "fil"),
// lower case; "en" when the name names no language.
std::string LanguageOfLocaleName(std::string_view name);

// text in any catalogued language -> its text in language ("" = CurrentLanguage), else "en",
// else text itself; the first catalogue first, then the second. The two characters "\n" become a lone CR. Any
// thread; never throws.
std::string TranslateText(const std::string& text, const std::string& language = {});

}  // namespace ornifex
