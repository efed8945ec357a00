// The words for every failure are in the catalogues, in each of the seven languages.
#include <gtest/gtest.h>

#include "batch/FailureText.h"
#include "i18n/Catalogue.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

TEST(FailureWords, EveryKindIsTranslatedInEveryLanguage) {
    LoadCatalogue(test::ReadFile(ORNIFEX_I18N_FOLDER "/translate.txt"));
    LoadExtraCatalogue(test::ReadFile(ORNIFEX_I18N_FOLDER "/translate-extra.txt"));
    for (int kind = static_cast<int>(TFailure::NotAnImage); kind <= static_cast<int>(TFailure::Stopped);
         ++kind) {
        for (const bool withDetail : {false, true}) {
            const TFailureWords words = FailureWords(static_cast<TFailure>(kind), withDetail);
            SCOPED_TRACE(words.english);
            EXPECT_EQ(TranslateText(words.key, "en"), words.english);
            for (const char* language : {"ja", "zh", "ru", "it", "fr"})
                EXPECT_NE(TranslateText(words.key, language), words.key) << language;
        }
    }
}

TEST(FailureWords, TheFirstFrameNoteIsTranslatedAndLeadsTheToolsNote) {
    LoadCatalogue(test::ReadFile(ORNIFEX_I18N_FOLDER "/translate.txt"));
    LoadExtraCatalogue(test::ReadFile(ORNIFEX_I18N_FOLDER "/translate-extra.txt"));
    EXPECT_EQ(RowNote("a tool's remark", 0, EnglishWords), "a tool's remark");
    EXPECT_EQ(RowNote("", 12, EnglishWords), "Only the first of its 12 frames was kept");
    EXPECT_EQ(RowNote("a tool's remark", 3, EnglishWords),
              "Only the first of its 3 frames was kept; a tool's remark");
    for (const char* language : {"ja", "zh", "ru", "it", "fr"}) {
        const std::string translated = RowNote(
            "", 5, CatalogueWords([&](const std::string& key) { return TranslateText(key, language); }));
        EXPECT_NE(translated.find('5'), std::string::npos) << language;
        EXPECT_NE(translated, RowNote("", 5, EnglishWords)) << language;
    }
}

}  // namespace
}  // namespace ornifex
