#pragma once
// The texts of the update prompt and the notice bar, in eight languages of their own (German
// among them), apart from the catalogue. Any thread.
#include <QString>

namespace ornifex {

enum UpdateTextKind { kUpdateMessage = 0, kUpdateStatusWord = 1, kUpdateYes = 2, kUpdateNo = 3 };

// The text of kind in the current language; a kind outside 0–3 gives the empty text.
QString UpdateText(int kind);

// The same for a given language code, compared exactly: "ko", "ja", "zh", "de", "ru", "it" and
// "fr" have rows of their own, anything else ("en", "KO", "") gets English.
QString UpdateTextFor(int kind, const QString& language);

}  // namespace ornifex
