#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "i18n/Catalogue.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

using test::ScopedEnv;

const std::array<std::string, 7> kCodes = {"ko", "en", "ja", "zh", "ru", "it", "fr"};

std::string ShippedBytes() { return test::ReadFile(ORNIFEX_CATALOGUE_FILE); }

class ShippedCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string bytes = ShippedBytes();
        ASSERT_FALSE(bytes.empty()) << ORNIFEX_CATALOGUE_FILE;
        LoadCatalogue(bytes);
        SetCurrentLanguage("en");
    }
};

TEST_F(ShippedCatalogue, HasTwentySixBlocksOfSevenLanguagesInOrder) {
    const auto& lines = CatalogueLines();
    ASSERT_EQ(lines.size(), 26u * 7u + 25u);
    for (std::size_t block = 0; block < 26; ++block) {
        for (std::size_t k = 0; k < 7; ++k)
            EXPECT_EQ(lines[block * 8 + k].substr(0, 3), kCodes[k] + "=") << "block " << block + 1;
        if (block < 25) {
            EXPECT_EQ(lines[block * 8 + 7], "");
        }
    }
    // The line before the lone LF reads like any other.
    EXPECT_EQ(lines[4 * 8 + 5], "it=Dona");
    EXPECT_EQ(lines[4 * 8 + 6], "fr=Donner");
}

// The second file is of the first one's format: blocks of the seven languages in order, one empty
// line between blocks, every line ended by CR LF (an editor that turns them into LF alone changes
// the format other readers of the file expect).
TEST(ExtraCatalogue, IsBlocksOfSevenLanguagesWithCrLfLineEnds) {
    const std::string bytes = test::ReadFile(ORNIFEX_EXTRA_CATALOGUE_FILE);
    ASSERT_FALSE(bytes.empty()) << ORNIFEX_EXTRA_CATALOGUE_FILE;
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the last line has no line end";
        ASSERT_GT(end, start) << "a lone LF after line " << lines.size();
        ASSERT_EQ(bytes[end - 1], '\r') << "line " << lines.size() + 1 << " ends in LF alone";
        lines.push_back(bytes.substr(start, end - 1 - start));
        start = end + 1;
    }
    ASSERT_EQ((lines.size() + 1) % 8, 0u) << lines.size() << " lines";
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (line % 8 == 7)
            EXPECT_EQ(lines[line], "") << "line " << line + 1;
        else
            EXPECT_EQ(lines[line].substr(0, 3), kCodes[line % 8] + "=") << "line " << line + 1;
    }
}

// Every catalogued text, in any language, names exactly its own block: the window walk relies on
// this to translate an already translated text again without harm.
TEST_F(ShippedCatalogue, EveryTextTranslatesWithinItsOwnBlock) {
    const auto& lines = CatalogueLines();
    for (std::size_t block = 0; block < 26; ++block) {
        for (std::size_t from = 0; from < 7; ++from) {
            const std::string key = lines[block * 8 + from].substr(3);
            for (std::size_t to = 0; to < 7; ++to)
                EXPECT_EQ(TranslateText(key, kCodes[to]), lines[block * 8 + to].substr(3))
                    << key << " -> " << kCodes[to];
        }
    }
}

struct LookupCase {
    std::string text, language, expected;
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.text << " in " << c.language; }

class ShippedLookup : public ShippedCatalogue, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ShippedLookup, GivesTheExpectedText) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(TranslateText(c.text, c.language), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShippedLookup,
    ::testing::Values(LookupCase{"준비", "fr", "Prêt"}, LookupCase{"준비", "ko", "준비"},
                      LookupCase{"준비", "de", "Ready"},  // a language the catalogue lacks
                      LookupCase{"준비", "EN", "Ready"},  // codes compare exactly, then "en"
                      LookupCase{"Home", "fr", "Accueil"}, LookupCase{"home", "fr", "Accueil"},
                      LookupCase{"HOME", "ja", "ホーム"},
                      // Only ASCII letters fold: the capital É of "Échec" matches itself, é does not.
                      LookupCase{"ÉCHEC", "ko", "실패"}, LookupCase{"échec", "ko", "échec"},
                      LookupCase{"Версия", "ja", "バージョン"}, LookupCase{"версия", "ja", "версия"},
                      LookupCase{"Donate", "it", "Dona"}, LookupCase{"Donate", "fr", "Donner"},
                      LookupCase{"저장형식 :", "ja", "フォーマット"},
                      LookupCase{"저장형식:", "ja", "저장형식:"},
                      LookupCase{"저장형식 : ", "ja", "저장형식 : "},
                      LookupCase{"선택", "ru", "\xD0\x9E\xD0\x9A"},  // Cyrillic O and K
                      LookupCase{"OK", "zh", "确认"}, LookupCase{"%s 로 변환하기", "fr", "Convertir en %s"},
                      LookupCase{"Convertir", "ko", "변환"}, LookupCase{"JPG", "fr", "JPG"},
                      LookupCase{"", "fr", ""}, LookupCase{"a\\nb", "fr", "a\rb"},
                      LookupCase{"a\\Nb", "fr", "a\\Nb"}, LookupCase{"\\n\\n", "", "\r\r"}));

TEST_F(ShippedCatalogue, EmptyLanguageMeansTheCurrentOne) {
    SetCurrentLanguage("ja");
    EXPECT_EQ(TranslateText("상태"), "状態");
    SetCurrentLanguage("xx");
    EXPECT_EQ(TranslateText("상태"), "Status");
}

// Each case: catalogue bytes, then a lookup and what it must give.
struct ParseCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    std::string text, language, expected;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class Parsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parsing, SplitsLinesAndLooksUpAsWritten) {
    const ParseCase& c = GetParam();
    LoadCatalogue(c.bytes);
    EXPECT_EQ(CatalogueLines(), c.lines);
    EXPECT_EQ(TranslateText(c.text, c.language), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Parsing,
    ::testing::Values(
        ParseCase{"WithBom", "\xEF\xBB\xBFko=가\r\nen=Ga\r\n", {"ko=가", "en=Ga"}, "가", "en", "Ga"},
        ParseCase{"WithoutBom", "ko=가\r\nen=Ga\r\n", {"ko=가", "en=Ga"}, "가", "en", "Ga"},
        ParseCase{"MixedLineEnds",
                  "ko=가\rja=ガ\nen=Ga\r\nfr=Ga!",
                  {"ko=가", "ja=ガ", "en=Ga", "fr=Ga!"},
                  "Ga",
                  "fr",
                  "Ga!"},
        // A lone CR ends a line, so CR CR LF is a line end and then an empty line.
        ParseCase{"LoneCrBeforeCrLf", "ko=가\r\r\nen=Ga", {"ko=가", "", "en=Ga"}, "가", "en", "가"},
        ParseCase{"LfCr", "ko=가\n\ren=Ga", {"ko=가", "", "en=Ga"}, "가", "en", "가"},
        ParseCase{"FinalBreakAddsNoLine", "ko=가\r\n\r\n", {"ko=가", ""}, "가", "ko", "가"},
        ParseCase{"Empty", "", {}, "가", "en", "가"},
        ParseCase{"BomOnly", "\xEF\xBB\xBF", {}, "가", "en", "가"},
        ParseCase{"InvalidUtf8", "ko=가\r\nen=\xC3\x28\r\n", {}, "가", "en", "가"},
        ParseCase{
            "SpacesLineIsNoBreak", "ko=가\r\n   \r\nen=Ga", {"ko=가", "   ", "en=Ga"}, "가", "en", "Ga"},
        ParseCase{"LineWithoutEquals",
                  "ko=가\r\nnoequals\r\nen=Ga",
                  {"ko=가", "noequals", "en=Ga"},
                  "noequals",
                  "en",
                  "noequals"},
        ParseCase{"LineWithoutEqualsKeepsBlock",
                  "ko=가\r\nnoequals\r\nen=Ga",
                  {"ko=가", "noequals", "en=Ga"},
                  "가",
                  "en",
                  "Ga"},
        ParseCase{"SplitAtFirstEquals", "ko=a=b\r\nen=c=d", {"ko=a=b", "en=c=d"}, "a=b", "en", "c=d"},
        ParseCase{
            "CodeNotTrimmed", "ko=가\r\nen =Ga\r\nen=Gb", {"ko=가", "en =Ga", "en=Gb"}, "가", "en", "Gb"},
        ParseCase{"TextNotTrimmed", "ko= 가\r\nen=Ga", {"ko= 가", "en=Ga"}, "가", "en", "가"},
        ParseCase{"BlockWithoutEnglish", "ko=가\r\nja=ガ", {"ko=가", "ja=ガ"}, "가", "fr", "가"},
        ParseCase{"FirstMatchWins",
                  "ko=x\r\nen=one\r\n\r\nko=x\r\nen=two",
                  {"ko=x", "en=one", "", "ko=x", "en=two"},
                  "X",
                  "en",
                  "one"},
        ParseCase{"BlockWalkStopsAtEmptyLine",
                  "en=other\r\n\r\nko=가\r\nja=ガ",
                  {"en=other", "", "ko=가", "ja=ガ"},
                  "ガ",
                  "fr",
                  "ガ"},
        // Stored texts are compared raw; the replacement applies to the result only.
        ParseCase{"EscapeInStoredText",
                  "ko=줄\\n바꿈\r\nen=Line\\nbreak",
                  {"ko=줄\\n바꿈", "en=Line\\nbreak"},
                  "줄\\n바꿈",
                  "en",
                  "Line\rbreak"},
        ParseCase{"EscapeComparedRaw",
                  "ko=줄\\n바꿈\r\nen=Line\\nbreak",
                  {"ko=줄\\n바꿈", "en=Line\\nbreak"},
                  "줄\r바꿈",
                  "en",
                  "줄\r바꿈"},
        ParseCase{"EmptyTextNeverMatches", "ko=\r\nen=Nothing", {"ko=", "en=Nothing"}, "", "en", ""},
        ParseCase{"NulByteIsText",
                  std::string("ko=a\0b\r\nen=c", 12),
                  {std::string("ko=a\0b", 6), "en=c"},
                  std::string("A\0B", 3),
                  "en",
                  "c"}),
    [](const auto& test) { return std::string(test.param.name); });

struct LocaleCase {
    std::string name, language;
};
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class LocaleNames : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleNames, NameTheirLanguage) {
    EXPECT_EQ(LanguageOfLocaleName(GetParam().name), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocaleNames,
                         ::testing::Values(LocaleCase{"fr_FR.UTF-8", "fr"}, LocaleCase{"ko_KR", "ko"},
                                           LocaleCase{"ja_JP.eucJP", "ja"}, LocaleCase{"de@euro", "de"},
                                           LocaleCase{"sr_RS@latin", "sr"}, LocaleCase{"zh-TW", "zh"},
                                           LocaleCase{"EN_us", "en"}, LocaleCase{"ru", "ru"},
                                           LocaleCase{"fil_PH", "fil"}, LocaleCase{"C", "en"},
                                           LocaleCase{"C.UTF-8", "en"}, LocaleCase{"POSIX", "en"},
                                           LocaleCase{"", "en"}, LocaleCase{"_FR", "en"},
                                           LocaleCase{".UTF-8", "en"}, LocaleCase{"x", "en"},
                                           LocaleCase{"1234", "en"}, LocaleCase{"english", "en"},
                                           LocaleCase{"fr1_FR", "en"}, LocaleCase{"fö_FO", "en"}));

// The formats locale: LC_ALL, else LC_NUMERIC, else LANG; an empty variable counts as unset.
TEST(UserLanguage, FollowsTheFormatsLocale) {
    ScopedEnv all("LC_ALL", ""), numeric("LC_NUMERIC", ""), lang("LANG", "");
    EXPECT_EQ(GetUserLanguage(), "en");
    {
        ScopedEnv l("LANG", "ko_KR.UTF-8");
        EXPECT_EQ(GetUserLanguage(), "ko");
        ScopedEnv messages("LC_MESSAGES", "ja_JP.UTF-8");  // the display language does not count
        EXPECT_EQ(GetUserLanguage(), "ko");
        ScopedEnv n("LC_NUMERIC", "fr_FR.UTF-8");
        EXPECT_EQ(GetUserLanguage(), "fr");
        ScopedEnv a("LC_ALL", "C");
        EXPECT_EQ(GetUserLanguage(), "en");
    }
    unsetenv("LANG");
    unsetenv("LC_ALL");
    unsetenv("LC_NUMERIC");
    EXPECT_EQ(GetUserLanguage(), "en");
}

TEST(UserLanguage, StartChoosesTheFirstTwoLetters) {
    ScopedEnv numeric("LC_NUMERIC", ""), lang("LANG", "");
    const std::string bytes = ShippedBytes();
    {
        ScopedEnv all("LC_ALL", "fil_PH.UTF-8");
        StartCatalogue(bytes);
        EXPECT_EQ(CurrentLanguage(), "fi");
        EXPECT_EQ(TranslateText("준비"), "Ready");  // a language the catalogue lacks
    }
    {
        ScopedEnv all("LC_ALL", "it_IT.UTF-8");
        StartCatalogue(bytes);
        EXPECT_EQ(CurrentLanguage(), "it");
        EXPECT_EQ(TranslateText("준비"), "Pronto");
    }
    {
        ScopedEnv all("LC_ALL", "ja_JP.UTF-8");
        StartCatalogue({});  // no catalogue: the language is still chosen
        EXPECT_EQ(CurrentLanguage(), "ja");
        EXPECT_EQ(TranslateText("준비"), "준비");
    }
}

TEST(Release, EmptiesTheCatalogueAndLanguage) {
    LoadCatalogue(ShippedBytes());
    SetCurrentLanguage("fr");
    ReleaseCatalogue();
    EXPECT_TRUE(CatalogueLines().empty());
    EXPECT_EQ(CurrentLanguage(), "");
    EXPECT_EQ(TranslateText("준비", "fr"), "준비");
}

// The batch worker looks texts up while the window thread does too. Run under the sanitizer
// build, this also shows that a reload or a language switch never tears a lookup.
TEST(Threads, LookupsRunBesideEachOther) {
    const std::string bytes = ShippedBytes();
    LoadCatalogue(bytes);
    SetCurrentLanguage("ja");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0}, lookups{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                if (TranslateText("준비", "fr") != "Prêt") ++wrong;
                const std::string current = TranslateText("성공");
                if (current != "Успех" && current != "成功") ++wrong;
                ++lookups;
            }
        });
    }
    for (int i = 0; i < 2000 || lookups < 20000; ++i) {
        SetCurrentLanguage(i % 2 ? "ru" : "ja");
        if (i % 100 == 0) LoadCatalogue(bytes);
    }
    stop = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace ornifex
