// The contrast ratio against the guidelines' own figures, and the quiet text colour it picks.
#include <gtest/gtest.h>

#include <QPalette>

#include "appearance/Contrast.h"

namespace ornifex {
namespace {

TEST(Contrast, RatiosAsTheGuidelinesGiveThem) {
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::black), 21.0) << "either way round";
    EXPECT_DOUBLE_EQ(ContrastRatio(QColor(0x3d, 0x84, 0xdd), QColor(0x3d, 0x84, 0xdd)), 1.0);
    // #767676 is the lightest grey that reads on white; #777777 just misses.
    EXPECT_GE(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.5);
    EXPECT_LT(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.5);
}

TEST(Contrast, AQuietTextIsQuieterThanTheTextYetReads) {
    for (const auto& [text, base] : {std::pair<QColor, QColor>{Qt::black, Qt::white},
                                     {Qt::white, QColor(0x3d, 0x3d, 0x3d)},
                                     {QColor(0x20, 0x20, 0x20), QColor(0xe0, 0xe0, 0xe0)}}) {
        QPalette palette;
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Base, base);
        const QColor quiet = QuietText(palette, QPalette::Text, QPalette::Base);
        EXPECT_GE(ContrastRatio(quiet, base), kReadableContrast) << quiet.name().toStdString();
        EXPECT_LT(ContrastRatio(quiet, base), ContrastRatio(text, base)) << "quieter than the text";
    }
    // Where even the text barely reads, the text itself.
    QPalette faint;
    faint.setColor(QPalette::Text, QColor(0x90, 0x90, 0x90));
    faint.setColor(QPalette::Base, Qt::white);
    EXPECT_EQ(QuietText(faint, QPalette::Text, QPalette::Base), QColor(0x90, 0x90, 0x90));
}

}  // namespace
}  // namespace ornifex
