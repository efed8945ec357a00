#pragma once
// The line each source gets on standard output, as text or as a JSON record, alike for a run over
// paths and for a watched folder. No toolkit here; pure functions.
#include <string>
#include <vector>

namespace ornifex {

// "ok   SOURCE -> OUTPUTS (NOTE)" or "FAIL SOURCE: REASON"; with json, JsonRecord's.
std::string ResultLine(bool json, const std::string& source, bool ok, const std::vector<std::string>& outputs,
                       const std::string& reason);

// "skip SOURCE: TAKEN exists"; with json, JsonSkippedRecord's.
std::string SkippedLine(bool json, const std::string& source, const std::string& taken);

// "stop SOURCE -> OUTPUTS" for a source under way; with json, JsonStoppedRecord's. Text tells only
// of what was under way (begun), which may have finished some outputs (a document's first pages):
// "" otherwise. A record tells of every source.
std::string StoppedLine(bool json, const std::string& source, const std::vector<std::string>& outputs,
                        bool begun);

}  // namespace ornifex
