#pragma once
// JSON records of ornifex-convert. No toolkit here; pure functions.
#include <string>
#include <vector>

namespace ornifex {

// text as a JSON string, quotes included. Bytes that are not valid UTF-8 (file names on Linux
// may hold any) become \udcXX escapes, the surrogateescape convention: Python's os.fsencode
// gives the very bytes back.
std::string JsonString(const std::string& text);

// {"source": ..., "ok": ..., "outputs": [...]} and "reason" when it is not empty.
std::string JsonRecord(const std::string& source, bool ok, const std::vector<std::string>& outputs,
                       const std::string& reason);

// A source an interruption kept from converting: {"source": ..., "ok": false, "stopped": true,
// "outputs": [...]} with what it had finished by then (a document's first pages).
std::string JsonStoppedRecord(const std::string& source, const std::vector<std::string>& outputs);

// A source left out because its output's name was taken (--if-exists skip): {"source": ...,
// "ok": true, "skipped": true, "outputs": [], "reason": "NAME exists"}.
std::string JsonSkippedRecord(const std::string& source, const std::string& taken);

}  // namespace ornifex
