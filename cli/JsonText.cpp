#include "cli/JsonText.h"

#include <cstdio>

#include "engine/Text.h"

namespace ornifex {

namespace {

std::string Escape(unsigned code) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
    return buffer;
}

std::string JsonList(const std::vector<std::string>& texts) {
    std::string list = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) list += (i ? ", " : "") + JsonString(texts[i]);
    return list + "]";
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            out += Escape(0xDC00 + c);
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text, i, length);
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += Escape(c);
        } else {
            out += static_cast<char>(c);
        }
        i += length;
    }
    return out + "\"";
}

std::string JsonRecord(const std::string& source, bool ok, const std::vector<std::string>& outputs,
                       const std::string& reason) {
    std::string record = "{\"source\": " + JsonString(source) + ", \"ok\": " + (ok ? "true" : "false") +
                         ", \"outputs\": " + JsonList(outputs);
    if (!reason.empty()) record += ", \"reason\": " + JsonString(reason);
    return record + "}";
}

std::string JsonStoppedRecord(const std::string& source, const std::vector<std::string>& outputs) {
    return "{\"source\": " + JsonString(source) +
           ", \"ok\": false, \"stopped\": true, \"outputs\": " + JsonList(outputs) + "}";
}

std::string JsonSkippedRecord(const std::string& source, const std::string& taken) {
    return "{\"source\": " + JsonString(source) +
           ", \"ok\": true, \"skipped\": true, \"outputs\": [], \"reason\": " +
           JsonString(taken + " exists") + "}";
}

}  // namespace ornifex
