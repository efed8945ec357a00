#include "engine/OutputFormats.h"

#include "engine/Text.h"

namespace ornifex {

const TOutputFormat* FindOutputFormat(std::string_view name) {
    for (const TOutputFormat& format : kOutputFormats)
        if (EqualsIgnoringCase(format.Name, name)) return &format;
    return nullptr;
}

const TOutputFormat* OutputFormatTyped(std::string_view typed) {
    if (const TOutputFormat* format = FindOutputFormat(typed)) return format;
    for (const TOutputFormat& format : kOutputFormats)
        if (!format.OtherName.empty() && EqualsIgnoringCase(format.OtherName, typed)) return &format;
    return nullptr;
}

std::string OutputExtension(const TOutputFormat& format) { return std::string(format.Extension); }

std::string OutputFormatList() {
    std::string list;
    const std::size_t count = std::size(kOutputFormats);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) list += i + 1 == count ? " or " : ", ";
        list += LowerAscii(std::string(kOutputFormats[i].Name));
    }
    return list;
}

}  // namespace ornifex
