#include "service/Strings.h"

#include <cstdint>

#include "engine/Text.h"

namespace ornifex {
namespace {

// Hides every escaped character pair from the search for a closing quote: the quote of \" turns
// into a backslash, which leaves every position where it was.
void HideEscapes(std::string& search, char quote) {
    for (std::size_t i = 0; i + 1 < search.size(); ++i) {
        if (search[i] != '\\') continue;
        if (search[i + 1] == quote) search[i + 1] = '\\';
        ++i;  // the escaped character is taken with its backslash
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the digits of a \u escape starting at pos; sets count to how many were read (0–4).
std::uint32_t ReadHex4(const std::string& value, std::size_t pos, std::size_t& count) {
    std::uint32_t code = 0;
    count = 0;
    while (count < 4 && pos + count < value.size()) {
        const int digit = HexDigit(value[pos + count]);
        if (digit < 0) break;
        code = code * 16 + static_cast<std::uint32_t>(digit);
        ++count;
    }
    return code;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsHighSurrogate(std::uint32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

constexpr std::uint32_t kReplacement = 0xFFFD;

}  // namespace

std::string TextBetween(const std::string& source, const std::string& startMarker,
                        const std::string& endMarker) {
    if (startMarker.empty() || endMarker.empty()) return {};
    std::string search = UpperAscii(source);
    if (endMarker == "\"" || endMarker == "'") HideEscapes(search, endMarker[0]);

    const std::size_t found = search.find(UpperAscii(startMarker));
    if (found == std::string::npos) return {};
    const std::size_t start = found + startMarker.size();
    const std::size_t end = search.find(UpperAscii(endMarker), start);
    if (end == std::string::npos) return {};
    return source.substr(start, end - start);
}

std::string ReplyField(const std::string& reply, const std::string& marker) {
    return JsonUnescape(TextBetween(reply, marker, "\""));
}

std::string JsonUnescape(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    std::size_t i = 0;
    while (i < value.size()) {
        const char c = value[i];
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= value.size()) break;  // a lone trailing backslash is dropped
        const char e = value[i + 1];
        i += 2;
        switch (e) {
            case '"':
            case '\'':
            case '/':
            case '\\':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::size_t count = 0;
                std::uint32_t code = ReadHex4(value, i, count);
                if (count == 0) break;  // "\u" without digits: dropped like an unknown escape
                i += count;
                if (IsHighSurrogate(code)) {
                    // Its partner must follow at once as a full escape of its own.
                    std::size_t lowCount = 0;
                    std::uint32_t low = 0;
                    if (count == 4 && i + 1 < value.size() && value[i] == '\\' && value[i + 1] == 'u')
                        low = ReadHex4(value, i + 2, lowCount);
                    if (lowCount == 4 && IsLowSurrogate(low)) {
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        i += 6;
                    } else {
                        code = kReplacement;
                    }
                } else if (IsLowSurrogate(code)) {
                    code = kReplacement;
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                // Unknown escape: both characters dropped, the escaped one with all its UTF-8 bytes.
                while (i < value.size() && (static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) ++i;
                break;
        }
    }
    return out;
}

}  // namespace ornifex
