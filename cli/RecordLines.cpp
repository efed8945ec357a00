#include "cli/RecordLines.h"

#include "cli/JsonText.h"

namespace ornifex {

std::string ResultLine(bool json, const std::string& source, bool ok, const std::vector<std::string>& outputs,
                       const std::string& reason) {
    if (json) return JsonRecord(source, ok, outputs, reason);
    if (!ok) return "FAIL " + source + ": " + reason;
    std::string list;
    for (const std::string& output : outputs) list += (list.empty() ? "" : ", ") + output;
    if (!reason.empty()) list += " (" + reason + ")";
    return "ok   " + source + " -> " + list;
}

std::string SkippedLine(bool json, const std::string& source, const std::string& taken) {
    return json ? JsonSkippedRecord(source, taken) : "skip " + source + ": " + taken + " exists";
}

std::string StoppedLine(bool json, const std::string& source, const std::vector<std::string>& outputs,
                        bool begun) {
    if (json) return JsonStoppedRecord(source, outputs);
    if (!begun) return {};
    std::string line = "stop " + source;
    for (std::size_t i = 0; i < outputs.size(); ++i) line += (i ? ", " : " -> ") + outputs[i];
    return line;
}

}  // namespace ornifex
