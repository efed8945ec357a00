// The table of output formats: every row can be told apart by what a user types.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/MagickParams.h"
#include "engine/OutputFormats.h"
#include "engine/Text.h"

namespace ornifex {
namespace {

TEST(OutputFormats, EachNameFindsItsOwnRowInAnyCase) {
    std::set<std::string> typed;
    for (const TOutputFormat& format : kOutputFormats) {
        const std::string name(format.Name);
        SCOPED_TRACE(name);
        // A second row with the same name in another case, or under another name, would never be found.
        for (const std::string_view word : {format.Name, format.OtherName}) {
            if (word.empty()) continue;
            EXPECT_TRUE(typed.insert(LowerAscii(std::string(word))).second) << word;
            EXPECT_EQ(OutputFormatTyped(LowerAscii(std::string(word))), &format);
        }
        EXPECT_EQ(FindOutputFormat(LowerAscii(name)), &format);
        EXPECT_FALSE(format.Extension.empty());
        EXPECT_EQ(std::string(format.Extension), LowerAscii(std::string(format.Extension)));
        EXPECT_EQ(OutputExtension(format), format.Extension);
    }
    EXPECT_EQ(FindOutputFormat("JPEG"), nullptr) << "the other names are for typing only";
    EXPECT_EQ(FindOutputFormat("BMP"), nullptr);
    EXPECT_EQ(FindOutputFormat(""), nullptr);
}

}  // namespace
}  // namespace ornifex
