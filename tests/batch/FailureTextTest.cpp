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

}  // namespace
}  // namespace ornifex
