#pragma once
// The words for why a row failed, or for the note beside a success. No toolkit here: the window
// looks the keys up in its catalogue, a front end without one takes the English.
#include <functional>
#include <string>

#include "engine/ConversionResult.h"

namespace ornifex {

// A catalogue key (its Korean text) with "%s" for the detail where it has one, and its English.
struct TFailureWords {
    const char* key;
    const char* english;
};
TFailureWords FailureWords(TFailure failure, bool withDetail);

using TWordsFunction = std::function<std::string(const TFailureWords& words)>;

// The catalogue's text for words, through the given lookup of a key.
TWordsFunction CatalogueWords(std::function<std::string(const std::string& key)> translate);
// The English text.
std::string EnglishWords(const TFailureWords& words);

// Why a conversion failed: a tool's own line as it stands, else our words with the page or folder
// filled in, or with the tool's line that showed the cause on a line of its own below them.
std::string FailureText(TFailure failure, const std::string& detail, const TWordsFunction& words);

// A reason of several lines on one, for a line of output: "The disk is full: WriteBlob Failed".
std::string OneLine(const std::string& text);

// The note beside a success ("Note: ...").
std::string NoteText(const std::string& note, const TWordsFunction& words);

// A success's note: ours in the words given (a picture of several frames that kept its first), then
// the tools' note.
std::string RowNote(const std::string& note, unsigned long long firstFrameOf, const TWordsFunction& words);

// "12 converted, 1 failed, 3 stopped", leaving out what is zero but the first.
std::string SummaryText(int converted, int failed, int stopped, const TWordsFunction& words);

}  // namespace ornifex
