#include "engine/OutputSignature.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace ornifex {

namespace {

bool StartsWith(const std::string& text, std::string_view prefix, std::size_t at = 0) {
    return text.size() >= at + prefix.size() && std::string_view(text).substr(at, prefix.size()) == prefix;
}

// The brands of an ISO base media file's leading "ftyp" box: the major brand, then the compatible ones.
std::string_view Brands(const std::string& head) {
    if (!StartsWith(head, "ftyp", 4) || head.size() < 16) return {};
    const std::size_t size = (static_cast<unsigned char>(head[0]) << 24) |
                             (static_cast<unsigned char>(head[1]) << 16) |
                             (static_cast<unsigned char>(head[2]) << 8) | static_cast<unsigned char>(head[3]);
    if (size < 16) return {};
    const std::string_view box = std::string_view(head).substr(0, std::min(size, head.size()));
    // The major brand, then (after the minor version) the compatible ones, four letters each.
    return box.substr(8);
}

bool HasBrand(std::string_view brands, std::string_view brand) {
    for (std::size_t at = 0; at + 4 <= brands.size(); at += 4) {
        if (at == 4) continue;  // the minor version
        if (brands.substr(at, 4) == brand) return true;
    }
    return false;
}

}  // namespace

std::string SignatureFormat(const std::string& head) {
    if (StartsWith(head, "\xFF\xD8\xFF")) return "JPG";
    if (StartsWith(head, "\x89PNG\r\n\x1A\n")) return "PNG";
    if (StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a")) return "GIF";
    if (StartsWith(head, "RIFF") && StartsWith(head, "WEBP", 8)) return "WEBP";
    if (StartsWith(head, std::string_view("II*\0", 4)) || StartsWith(head, std::string_view("MM\0*", 4)) ||
        StartsWith(head, std::string_view("II+\0", 4)) || StartsWith(head, std::string_view("MM\0+", 4)))
        return "TIFF";
    if (StartsWith(head, "\xFF\x0A") || StartsWith(head, std::string_view("\0\0\0\x0CJXL \r\n\x87\n", 12)))
        return "JXL";
    const std::string_view brands = Brands(head);
    if (HasBrand(brands, "avif") || HasBrand(brands, "avis")) return "AVIF";
    for (const std::string_view brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1"})
        if (HasBrand(brands, brand)) return "HEIC";
    return "";
}

std::string SignatureMismatch(const TOutputFormat& format, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(64, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const std::string found = SignatureFormat(head);
    const std::string name(format.Name);
    if (found == name) return "";
    if (found.empty()) return "holds no " + name + " data";
    return "holds " + found + " data, not " + name;
}

}  // namespace ornifex
