#pragma once
// Scanning the service's compact JSON-shaped reply. No toolkit here; UTF-8 in and out.
// Pure functions: any thread.
#include <string>

namespace ornifex {

// The stretch of source between the first startMarker and the next endMarker after it; both
// markers match with only the ASCII letters folded. When endMarker is a quote, backslash escapes
// inside the value are stepped over, so an escaped quote does not end it (and an escaped backslash
// before a quote does not hide that quote). Empty when either marker is missing. The result keeps
// the case and escapes of source.
std::string TextBetween(const std::string& source, const std::string& startMarker,
                        const std::string& endMarker);

// Resolves the backslash escapes of a value that TextBetween cut at a quote.
// \" \' \/ \\ \b \f \n \r \t give their characters; any other escaped character is dropped
// together with its backslash, as is a trailing lone backslash.
// \u reads up to four hexadecimal digits and gives the character of that number. Fewer digits
// (the value ends, or a non-hex character follows) give the number those digits write, and what
// follows stays text; with no digit at all the "\u" is dropped. A high and a low surrogate written
// as two adjacent escapes become one character; a surrogate without its partner, which UTF-8
// cannot hold, becomes U+FFFD. Never reads past the value.
std::string JsonUnescape(const std::string& value);

// A quoted field's value: the text after marker (which ends with the opening quote) up to the
// closing quote, its escapes resolved. Empty when the field is missing.
std::string ReplyField(const std::string& reply, const std::string& marker);

}  // namespace ornifex
