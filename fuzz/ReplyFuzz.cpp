// The reply helpers. Values JSON-encoded into replies shaped like the service's, in the spellings a
// JSON writer may choose, must read back exactly as the client reads them; and any bytes at all,
// given to each helper, must not crash it nor turn valid UTF-8 into invalid.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/Utf8.h"
#include "service/Strings.h"

namespace {

using ornifex::JsonUnescape;
using ornifex::ReplyField;
using ornifex::TextBetween;
using ornifex::fuzz::Utf8Length;
using ornifex::fuzz::ValidUtf8;

// Ways of writing the same string that JSON allows.
enum Style : unsigned {
    kControlsAsHex = 1,  // \u000a rather than \n
    kEscapeSlash = 2,    // \/
    kNonAsciiAsHex = 4,  // \u00e9, and pairs above U+FFFF
    kUpperHex = 8,       // \u00E9
    kEscapeBrace = 16,   // \u007d: the client cuts the info object at the first '}'
};

void AppendHex(std::string& out, std::uint32_t code, unsigned style) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, style & kUpperHex ? "\\u%04X" : "\\u%04x",
                  static_cast<unsigned>(code));
    out += buffer;
}

// value as the body of a JSON string; bytes that are not UTF-8 go through as they stand.
std::string Encode(const std::string& value, unsigned style) {
    std::string out;
    for (std::size_t i = 0; i < value.size();) {
        const auto c = static_cast<unsigned char>(value[i]);
        std::uint32_t code = 0;
        const std::size_t length = Utf8Length(value, i, code);
        if (length > 1 && (style & kNonAsciiAsHex)) {
            if (code >= 0x10000) {
                AppendHex(out, 0xD800 + ((code - 0x10000) >> 10), style);
                AppendHex(out, 0xDC00 + ((code - 0x10000) & 0x3FF), style);
            } else {
                AppendHex(out, code, style);
            }
            i += length;
            continue;
        }
        const char* shortForm = c == '\b'   ? "\\b"
                                : c == '\f' ? "\\f"
                                : c == '\n' ? "\\n"
                                : c == '\r' ? "\\r"
                                : c == '\t' ? "\\t"
                                            : nullptr;
        if (c == '"' || c == '\\' || (c == '/' && (style & kEscapeSlash))) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (shortForm && !(style & kControlsAsHex)) {
            out += shortForm;
        } else if (c < 0x20 || (c == '}' && (style & kEscapeBrace))) {
            AppendHex(out, c, style);
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

void Expect(const std::string& got, const std::string& want, const char* field, const std::string& reply) {
    if (got == want) return;
    std::fprintf(stderr, "%s read back as [%s], not [%s], from\n%s\n", field, got.c_str(), want.c_str(),
                 reply.c_str());
    std::abort();
}

void Require(bool ok, const char* what, const std::string& input) {
    if (ok) return;
    std::fprintf(stderr, "%s, from [%s]\n", what, input.c_str());
    std::abort();
}

// Any bytes, as a reply, a value or a marker.
void ScanAnything(const std::string& raw) {
    const bool utf8 = ValidUtf8(raw);
    for (const char* marker : {"\"update\":\"", "\"notify\":\"", "\"text\":\"", "\"url\":\""}) {
        const std::string value = ReplyField(raw, marker);
        Require(!utf8 || ValidUtf8(value), "invalid UTF-8 from a scan", raw);
    }
    ReplyField(TextBetween(raw, "\"info\":{", "}"), "\"style\":\"");
    Require(!utf8 || ValidUtf8(JsonUnescape(raw)), "invalid UTF-8 from unescaping", raw);
    TextBetween(raw, "k='", "'");
    const std::size_t third = raw.size() / 3;
    TextBetween(raw, raw.substr(0, third), raw.substr(third, third));
    TextBetween(raw.substr(2 * third), raw.substr(third, 1), "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScanAnything(std::string(reinterpret_cast<const char*>(data), size));

    FuzzedDataProvider provider(data, size);
    const unsigned style = provider.ConsumeIntegral<std::uint8_t>();
    std::string values[4];
    for (std::string& value : values) value = provider.ConsumeRandomLengthString(size);

    const std::string flat = "{\"update\":\"" + Encode(values[0], style) + "\",\"notify\":\"" +
                             Encode(values[1], style) + "\",\"info\":\"" + Encode(values[2], style) + "\"}";
    Expect(ReplyField(flat, "\"update\":\""), values[0], "update", flat);
    Expect(ReplyField(flat, "\"notify\":\""), values[1], "notify", flat);
    Expect(ReplyField(flat, "\"info\":\""), values[2], "info", flat);

    // The prompt's own fields, read from the info object cut out first, as the client does.
    const unsigned inInfo = style | kEscapeBrace;
    const std::string nested = "{\"update\":\"" + Encode(values[0], style) + "\",\"notify\":\"" +
                               Encode(values[1], style) + "\",\"info\":{\"style\":\"" +
                               Encode(values[2], inInfo) + "\",\"text\":\"" + Encode(values[3], inInfo) +
                               "\",\"flag\":\"" + Encode(values[0], inInfo) + "\",\"url\":\"" +
                               Encode(values[1], inInfo) + "\"}}";
    const std::string info = TextBetween(nested, "\"info\":{", "}");
    Expect(ReplyField(nested, "\"update\":\""), values[0], "update", nested);
    Expect(ReplyField(info, "\"style\":\""), values[2], "style", nested);
    Expect(ReplyField(info, "\"text\":\""), values[3], "text", nested);
    Expect(ReplyField(info, "\"flag\":\""), values[0], "flag", nested);
    Expect(ReplyField(info, "\"url\":\""), values[1], "url", nested);
    return 0;
}
