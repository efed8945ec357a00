#pragma once
// Byte-level text helpers shared by every layer: ASCII letter case, UTF-8 well-formedness and the
// one "%s" of a text pattern, numbers as tools write them. Header only, so that each core library takes them
// without linking another. Pure functions; callable from any thread.
#include <cctype>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

namespace ornifex {

// Only the ASCII letters change case: every other unit, accented and non-Latin letters and each
// byte of a UTF-8 sequence included, stays as it is.
template <typename Char>
constexpr Char LowerAsciiLetter(Char c) {
    return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

template <typename Char>
constexpr Char UpperAsciiLetter(Char c) {
    return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

inline std::string LowerAscii(std::string text) {
    for (char& c : text) c = LowerAsciiLetter(c);
    return text;
}

inline std::string UpperAscii(std::string text) {
    for (char& c : text) c = UpperAsciiLetter(c);
    return text;
}

namespace detail {
template <typename View>
bool EqualsIgnoringCase(View a, View b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAsciiLetter(a[i]) != LowerAsciiLetter(b[i])) return false;
    return true;
}
}  // namespace detail

// Equal with only the ASCII letters folded; UTF-8 bytes or UTF-16 units otherwise compare exactly.
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return detail::EqualsIgnoringCase(a, b);
}
inline bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return detail::EqualsIgnoringCase(a, b);
}

// The length of the well-formed UTF-8 sequence at text[i] (1 to 4), or 0 for a stray, cut or
// overlong sequence, a surrogate or a number past U+10FFFF. i must be inside text.
inline std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto cc = static_cast<unsigned char>(text[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

inline bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// pattern with its first "%s" replaced by value; value is taken as it is, so a "%s" in it stays.
inline std::string FillPlaceholder(std::string pattern, const std::string& value) {
    const std::size_t at = pattern.find("%s");
    if (at != std::string::npos) pattern.replace(at, 2, value);
    return pattern;
}

// Reads count numbers from the start of text, blanks before each skipped, with a decimal point
// whatever the locale, as tools write them (scanf takes the locale's sign, which the window's
// toolkit sets to the user's); how many it read before one was missing.
inline std::size_t ReadPlainNumbers(std::string_view text, double* numbers, std::size_t count) {
    const char* at = text.data();
    const char* const end = at + text.size();
    for (std::size_t i = 0; i < count; ++i) {
        while (at < end && std::isspace(static_cast<unsigned char>(*at))) ++at;
        if (at < end && *at == '+') ++at;
        const auto [next, error] = std::from_chars(at, end, numbers[i]);
        if (error != std::errc()) return i;
        at = next;
    }
    return count;
}

}  // namespace ornifex
