#pragma once
// UTF-8 as the fuzz targets judge it, written apart from the project's own checks so that a slip
// in either shows.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ornifex::fuzz {

// The length of the well-formed sequence at s[i] (1 to 4), or 0; code gets its code point.
inline std::size_t Utf8Length(std::string_view s, std::size_t i, std::uint32_t& code) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t length;
    std::uint32_t least;
    if (c < 0x80) {
        code = c;
        return 1;
    }
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, least = 0x10000;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    code = c & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        code = (code << 6) | (cc & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

inline bool ValidUtf8(std::string_view s) {
    std::uint32_t code;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = Utf8Length(s, i, code);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace ornifex::fuzz
