// The update prompt on the offscreen platform: its texts per language and the extras that the
// reply's "info" object asks for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <optional>

#include "i18n/Catalogue.h"
#include "service/ShellOpen.h"
#include "service/UpdateDialog.h"
#include "service/UpdateText.h"

namespace ornifex {
namespace {

using namespace Qt::StringLiterals;

struct Seen {
    QString title, message, yes, no;
    bool yesDefault = false, stayOnTop = false, visibleAfterNoteClick = false;
    int width = 0, height = 0;
    QPoint centre;
    std::optional<QRect> divider, hold, note;
    QString holdText, noteText, noteTip;
    bool holdChecked = true, noteUnderlined = false, notePlain = false, noteHand = false;
    QColor noteColour, dividerColour;
};

QPushButton* Button(QDialog& prompt, QDialogButtonBox::StandardButton which) {
    auto* box = prompt.findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

// Shows the prompt for reply, records what it holds, and answers it as answer asks.
struct Answer {
    enum Kind { kYes, kNo, kEscape, kClickNoteThenNo } kind = kNo;
};

Seen Prompt(const QString& reply, Answer answer, bool* result = nullptr, int dialogOffset = 0) {
    Seen seen;
    SetUpdatePromptSeam([&seen, answer](QDialog& prompt) {
        seen.title = prompt.windowTitle();
        if (auto* message = prompt.findChild<QLabel*>("UpdateMessage")) seen.message = message->text();
        seen.yes = Button(prompt, QDialogButtonBox::Yes)->text();
        seen.no = Button(prompt, QDialogButtonBox::No)->text();
        seen.yesDefault = Button(prompt, QDialogButtonBox::Yes)->isDefault();
        seen.stayOnTop = prompt.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.width = prompt.width();
        seen.height = prompt.height();
        seen.centre = prompt.geometry().center();
        if (auto* divider = prompt.findChild<QFrame*>(kUpdateDividerName)) {
            seen.divider = divider->geometry();
            seen.dividerColour = divider->palette().color(QPalette::Window);
        }
        if (auto* hold = prompt.findChild<QCheckBox*>(kUpdateHoldName)) {
            seen.hold = hold->geometry();
            seen.holdText = hold->text();
            seen.holdChecked = hold->isChecked();
        }
        QLabel* note = prompt.findChild<QLabel*>(kUpdateNoteName);
        if (note) {
            seen.note = note->geometry();
            seen.noteText = note->text();
            seen.noteTip = note->toolTip();
            seen.noteUnderlined = note->font().underline();
            seen.notePlain = note->textFormat() == Qt::PlainText;
            seen.noteHand = note->cursor().shape() == Qt::PointingHandCursor;
            seen.noteColour = note->palette().color(QPalette::WindowText);
        }
        switch (answer.kind) {
            case Answer::kYes:
                Button(prompt, QDialogButtonBox::Yes)->click();
                break;
            case Answer::kNo:
                Button(prompt, QDialogButtonBox::No)->click();
                break;
            case Answer::kEscape:
                QTest::keyClick(&prompt, Qt::Key_Escape);
                break;
            case Answer::kClickNoteThenNo:
                if (note) {
                    // Only a left press and release on the link click it.
                    QTest::mouseClick(note, Qt::RightButton);
                    QTest::mouseClick(note, Qt::MiddleButton);
                    QTest::mousePress(note, Qt::LeftButton);
                    QTest::mouseRelease(note, Qt::LeftButton, {}, QPoint(-10, -10));
                    QTest::mouseClick(note, Qt::LeftButton);
                }
                seen.visibleAfterNoteClick = prompt.isVisible();
                Button(prompt, QDialogButtonBox::No)->click();
                break;
        }
    });
    const bool yes = UpdateDialog(reply, dialogOffset);
    SetUpdatePromptSeam({});
    if (result) *result = yes;
    return seen;
}

class UpdatePromptTest : public testing::Test {
protected:
    void SetUp() override {
        SetCurrentLanguage("en");
        SetShellOpener([this](const QUrl& url) { opened_.append(url.toString()); });
    }
    void TearDown() override { SetShellOpener({}); }
    QStringList opened_;
};

struct LanguageCase {
    const char* language;
    QString status, yes, no, lastSentence;
};
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << '"' << c.language << '"'; }

class UpdateTextTest : public testing::TestWithParam<LanguageCase> {};

TEST_P(UpdateTextTest, RowForLanguage) {
    const LanguageCase& c = GetParam();
    const QString language = QString::fromUtf8(c.language);
    EXPECT_EQ(UpdateTextFor(kUpdateStatusWord, language), c.status);
    EXPECT_EQ(UpdateTextFor(kUpdateYes, language), c.yes);
    EXPECT_EQ(UpdateTextFor(kUpdateNo, language), c.no);
    const QStringList sentences = UpdateTextFor(kUpdateMessage, language).split(QStringLiteral("\r\r"));
    ASSERT_EQ(sentences.size(), 3);
    EXPECT_EQ(sentences[2], c.lastSentence);
    EXPECT_FALSE(UpdateTextFor(kUpdateMessage, language).contains(u'\n'));
    EXPECT_EQ(UpdateTextFor(-1, language), QString());
    EXPECT_EQ(UpdateTextFor(4, language), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateTextTest,
    testing::Values(
        LanguageCase{"ko", u"업데이트 가능"_s, u"예"_s, u"아니오"_s, u"다운로드 받으시겠습니까?"_s},
        LanguageCase{"ja", u"アップデート可"_s, u"はい"_s, u"いいえ"_s, u"ダウンロードしますか。"_s},
        LanguageCase{"zh", u"可更新"_s, u"是"_s, u"否"_s, u"您要下载吗\uFF1F"_s},
        LanguageCase{"de", u"Update möglich"_s, u"Ja"_s, u"Nein"_s, u"Möchten Sie es herunterladen?"_s},
        LanguageCase{"ru", u"Обновление"_s, u"Да"_s, u"Нет"_s, u"Вы хотите загрузить ее?"_s},
        LanguageCase{"it", u"Aggiornabile"_s, u"Sì"_s, u"No"_s,
                     u"Vuoi scaricare la nuova versione del programma?"_s},
        LanguageCase{"fr", u"Maj dispo"_s, u"Oui"_s, u"Non"_s, u"Voulez-vous le télécharger?"_s},
        LanguageCase{"en", u"Update available"_s, u"Yes"_s, u"No"_s, u"Do you want to download it?"_s},
        LanguageCase{"es", u"Update available"_s, u"Yes"_s, u"No"_s, u"Do you want to download it?"_s},
        LanguageCase{"", u"Update available"_s, u"Yes"_s, u"No"_s, u"Do you want to download it?"_s},
        LanguageCase{"KO", u"Update available"_s, u"Yes"_s, u"No"_s, u"Do you want to download it?"_s}),
    [](const testing::TestParamInfo<LanguageCase>& test) {
        const std::string code = test.param.language;
        return code.empty() ? std::string("Empty") : code == "KO" ? std::string("CapitalKO") : code;
    });

TEST(UpdateText, MessagesInFull) {
    EXPECT_EQ(
        UpdateTextFor(kUpdateMessage, "ko"),
        u"업데이트 정보가 있습니다.\r\r안정적으로 사용하기 위해 업데이트를 하시길 권장합니다.\r\r다운로드 받으시겠습니까?"_s);
    EXPECT_EQ(UpdateTextFor(kUpdateMessage, "en"),
              "This program has been updated.\r\rIt is recommended to download and execute new for stable "
              "use.\r\rDo you want to download it?");
    // The Japanese message joins two verbs with a middle dot.
    EXPECT_TRUE(UpdateTextFor(kUpdateMessage, "ja").contains(u"ダウンロード\u00B7実行"_s));
    SetCurrentLanguage("de");
    EXPECT_EQ(UpdateText(kUpdateYes), "Ja");
    SetCurrentLanguage("ko");
    EXPECT_EQ(UpdateText(kUpdateNo), u"아니오"_s);
}

TEST_F(UpdatePromptTest, AsksInTheUserLanguage) {
    SetCurrentLanguage("ko");
    bool yes = false;
    const Seen seen = Prompt(R"({"update":"https://example.org/u"})", {Answer::kYes}, &yes);
    EXPECT_TRUE(yes);
    EXPECT_EQ(seen.yes, u"예"_s);
    EXPECT_EQ(seen.no, u"아니오"_s);
    EXPECT_TRUE(seen.yesDefault);
    EXPECT_EQ(seen.message, UpdateText(kUpdateMessage).replace(u'\r', u'\n'));
    EXPECT_EQ(seen.title,
              QString::fromStdString(TranslateText(QGuiApplication::applicationDisplayName().toStdString())));
    EXPECT_FALSE(seen.stayOnTop);
    EXPECT_FALSE(seen.divider || seen.hold || seen.note);
    // The prompt closes without opening anything itself: that is the caller's step.
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(UpdatePromptTest, OnlyYesIsYes) {
    bool yes = true;
    Prompt("{}", {Answer::kNo}, &yes);
    EXPECT_FALSE(yes);
    yes = true;
    Prompt("{}", {Answer::kEscape}, &yes);
    EXPECT_FALSE(yes);
}

TEST_F(UpdatePromptTest, SitsInTheScreenCentre) {
    const Seen seen = Prompt("{}", {Answer::kNo});
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_LE((seen.centre - centre).manhattanLength(), 4);
}

struct ExtrasCase {
    const char* name;
    QString info;  // the reply's "info" object, or empty for none
    bool grows, hold, note, stayOnTop;
    QString text;
};
void PrintTo(const ExtrasCase& c, std::ostream* os) { *os << c.name; }

class PromptExtrasTest : public UpdatePromptTest, public testing::WithParamInterface<ExtrasCase> {};

TEST_P(PromptExtrasTest, ExtrasPerStyle) {
    const ExtrasCase& c = GetParam();
    const Seen plain = Prompt("{}", {Answer::kNo});
    const QString reply =
        R"({"update":"https://example.org/u")" + (c.info.isEmpty() ? QString() : ",\"info\":" + c.info) + "}";
    const Seen seen = Prompt(reply, {Answer::kNo});

    EXPECT_EQ(seen.width, plain.width);
    EXPECT_EQ(seen.height, plain.height + (c.grows ? 40 : 0));
    EXPECT_EQ(seen.divider.has_value(), c.grows);
    EXPECT_EQ(seen.hold.has_value(), c.hold);
    EXPECT_EQ(seen.note.has_value(), c.note);
    EXPECT_EQ(seen.stayOnTop, c.stayOnTop);
    if (c.hold) {
        EXPECT_EQ(seen.holdText, c.text);
        EXPECT_FALSE(seen.holdChecked);
    }
    if (c.note) {
        EXPECT_EQ(seen.noteText, c.text);
        EXPECT_TRUE(seen.notePlain);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PromptExtrasTest,
    testing::Values(
        ExtrasCase{"NoInfo", "", false, false, false, false, ""},
        ExtrasCase{"HoldWithText", R"({"style":"hold","text":"Do not ask again"})", true, true, false, false,
                   "Do not ask again"},
        ExtrasCase{"HoldCapitalised", R"({"style":"Hold","text":"Do not ask again"})", true, false, false,
                   false, ""},
        ExtrasCase{"EmptyStyleShowsNoText", R"({"style":"","text":"Hidden"})", false, false, false, false,
                   ""},
        ExtrasCase{"NoStyle", R"({"text":"Hidden","flag":"stayontop"})", false, false, false, true, ""},
        ExtrasCase{"Note", R"({"style":"note","text":"What is new","url":"https://example.org/new"})", true,
                   false, true, false, "What is new"},
        ExtrasCase{"OtherStyle", R"({"style":"banner","text":"x"})", true, false, false, false, ""},
        ExtrasCase{"StayOnTop", R"({"flag":"stayontop","style":"hold","text":"t"})", true, true, false, true,
                   "t"},
        ExtrasCase{"StayOnTopAmongOthers", R"({"style":"","flag":"x stayontop"})", false, false, false, true,
                   ""},
        ExtrasCase{"StayOnTopCased", R"({"style":"","flag":"StayOnTop"})", false, false, false, false, ""},
        ExtrasCase{"EscapesInText", R"({"style":"hold","text":"Don\u2019t ask \"again\"\/ever"})", true, true,
                   false, false, u"Don\u2019t ask \"again\"/ever"_s},
        ExtrasCase{"MarkupStaysText",
                   R"({"style":"note","text":"<b>bold<\/b><img src=x>","url":"https://e.org/"})", true, false,
                   true, false, "<b>bold</b><img src=x>"},
        // The object ends at its first "}", even inside a text: the rest is not found.
        ExtrasCase{"BraceInsideText", R"({"style":"hold","text":"a}b","flag":"stayontop"})", true, true,
                   false, false, ""},
        ExtrasCase{"UnbalancedQuote", R"({"style":"hold,"text":"x"})", true, false, false, false, ""}),
    [](const testing::TestParamInfo<ExtrasCase>& test) { return std::string(test.param.name); });

TEST_F(UpdatePromptTest, ExtrasSitInTheBandBelowTheButtons) {
    const Seen plain = Prompt("{}", {Answer::kNo});
    const Seen seen =
        Prompt(R"({"update":"https://e.org/","info":{"style":"hold","text":"Not now"}})", {Answer::kNo});
    ASSERT_TRUE(seen.divider && seen.hold);
    ASSERT_EQ(QApplication::primaryScreen()->logicalDotsPerInchY(), 96);
    // Counted as the outer height of a standard frame at 96 dpi, from the client area's top.
    const int outer = seen.height + kPromptNominalFrame;
    EXPECT_EQ(seen.height, plain.height + 40);
    EXPECT_EQ(*seen.divider, QRect(0, outer - 76, seen.width, 1));
    EXPECT_EQ(seen.dividerColour, QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(seen.hold->topLeft(), QPoint(10, outer - 66));
    EXPECT_EQ(seen.hold->width(), seen.width);
    // Below the buttons, within the added band.
    EXPECT_GE(seen.divider->top(), plain.height);
    EXPECT_LE(seen.hold->bottom(), seen.height);

    const Seen note =
        Prompt(R"({"info":{"style":"note","text":"More","url":"https://e.org/n"}})", {Answer::kNo});
    ASSERT_TRUE(note.note);
    EXPECT_EQ(note.note->topLeft(), QPoint(10, outer - 66));
}

// The offset that the caller of the check passes shrinks the added band; the extras keep their
// place below the buttons.
TEST_F(UpdatePromptTest, DialogOffsetShrinksTheBand) {
    const Seen plain = Prompt("{}", {Answer::kNo});
    const Seen seen = Prompt(R"({"info":{"style":"hold","text":"Not now"}})", {Answer::kNo}, nullptr, 10);
    ASSERT_TRUE(seen.divider && seen.hold);
    const int outer = seen.height + kPromptNominalFrame;
    EXPECT_EQ(seen.height, plain.height + 30);
    EXPECT_EQ(seen.divider->top(), outer - 66);
    EXPECT_EQ(seen.hold->top(), outer - 56);
}

TEST_F(UpdatePromptTest, NoteLinkOpensAndLeavesThePromptOpen) {
    bool yes = true;
    const Seen seen =
        Prompt(R"({"info":{"style":"note","text":"Read me","url":"https:\/\/example.org\/note"}})",
               {Answer::kClickNoteThenNo}, &yes);
    EXPECT_FALSE(yes);
    EXPECT_TRUE(seen.visibleAfterNoteClick);
    EXPECT_EQ(opened_, QStringList{"https://example.org/note"});
    EXPECT_EQ(seen.noteTip, "https://example.org/note");
    EXPECT_TRUE(seen.noteUnderlined);
    EXPECT_TRUE(seen.noteHand);
    EXPECT_EQ(seen.noteColour, QColor(0, 0, 0xFF));
}

TEST_F(UpdatePromptTest, NoteLinkToALocalFileOpensNothing) {
    const Seen seen = Prompt(R"({"info":{"style":"note","text":"Read me","url":"file:///etc/passwd"}})",
                             {Answer::kClickNoteThenNo});
    EXPECT_TRUE(seen.note.has_value());
    EXPECT_TRUE(opened_.isEmpty());
}

}  // namespace
}  // namespace ornifex
