// Every caption of both pages fits its control with room to spare, in each of the seven languages,
// measured with the fonts the window really gets.
#include <QCursor>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QTreeView>
#include <vector>

#include "engine/OutputFormats.h"
#include "i18n/Translate.h"
#include "tests/app/WindowFixture.h"
#include "widgets/StyledButton.h"
#include "widgets/StyledToolbar.h"

namespace ornifex::test {
namespace {

// Free room each side of a caption, so that no text touches the edge of what holds it.
constexpr int kMargin = 8;
// The stop caption's indent while a batch runs, leaving room for the activity indicator.
constexpr int kStopIndent = 30;

std::string Describe(const QWidget* control, const QString& text) {
    return control->objectName().toStdString() + " \"" + text.toStdString() + "\"";
}

int Advance(const QWidget* control, const QString& text) {
    return control->fontMetrics().horizontalAdvance(text);
}

// A centred caption: margin on both sides, beside what the button draws next to it.
void ExpectCentredFits(const QWidget* control, const QString& text, int beside = 0) {
    EXPECT_LE(Advance(control, text) + 2 * kMargin + beside, control->width()) << Describe(control, text);
}

// A left-aligned caption starts at its control's edge or after the indicator: the margin goes after it.
void ExpectLeadingFits(const QWidget* control, const QString& text, int lead) {
    EXPECT_LE(lead + Advance(control, text) + kMargin, control->width()) << Describe(control, text);
}

int IndicatorRoom(const QAbstractButton* button) {
    const QStyle* style = button->style();
    if (qobject_cast<const QRadioButton*>(button))
        return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
    return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
}

QString Filled(const QString& pattern, const QString& value) {
    QString text = pattern;
    return text.replace(QStringLiteral("%s"), value);
}

struct StartCaption {
    QString text;
    int indent;
    bool menuMark;
};

// Every caption the start button shows in the current language, with what is drawn beside it then:
// the menu mark while idle, the indicator's room beside the stop caption.
std::vector<StartCaption> StartCaptions() {
    std::vector<StartCaption> captions;
    for (const TOutputFormat& row : kOutputFormats) {
        const QString format = OutputFormatName(row);
        captions.push_back({Filled(TranslateText(QStringLiteral("%s 로 변환하기")), format), 0, true});
        captions.push_back({Filled(TranslateText(QStringLiteral("%s 로 변환완료")), format), 0, false});
    }
    captions.push_back({TranslateText(QStringLiteral("중지")), kStopIndent, false});
    captions.push_back({TranslateText(QStringLiteral("닫기")), 0, false});
    return captions;
}

class CaptionFitTest : public WindowTest, public testing::WithParamInterface<const char*> {
protected:
    TFrmOrnifex& MakeTranslatedWindow() {
        TranslateComponent(nullptr, QString::fromLatin1(GetParam()));
        return MakeWindow();
    }
};

TEST_P(CaptionFitTest, EveryCaptionFitsItsControlWithAMargin) {
    TFrmOrnifex& w = MakeTranslatedWindow();
    ASSERT_EQ(w.BtnHome->text(), TranslateText(QStringLiteral("처음화면")))
        << "the window speaks the language";

    for (QWidget* page : {w.PnlHome, w.PnlSetting}) {
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (label->isVisibleTo(page) && !label->text().isEmpty())
                ExpectLeadingFits(label, label->text(), 0);
        }
        for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            // The second path choice shows the chosen folder, not a caption.
            if (!button->isVisibleTo(page) || button == w.ChkPath_2 || button == w.BtnStart) continue;
            if (qobject_cast<const QPushButton*>(button))
                ExpectCentredFits(button, button->text());
            else
                ExpectLeadingFits(button, button->text(), IndicatorRoom(button));
        }
        for (const QGroupBox* box : page->findChildren<QGroupBox*>()) ExpectCentredFits(box, box->title());
    }
    ExpectLeadingFits(w.EditInfo, w.EditInfo->text(), 0);
    // The status column shows each status whole, however long its word.
    for (const char* status : {"준비", "변환", "성공", "실패", "중지됨"}) {
        const QString word = TranslateText(QString::fromUtf8(status));
        EXPECT_LE(Advance(w.ListFile, word) + 2 * kMargin, w.ListFile->columnWidth(2)) << word.toStdString();
    }
    EXPECT_GE(w.EditJobs->width(), w.EditJobs->sizeHint().width()) << "the box shows its word for 0 whole";

    // The hidden one too: it takes the others' size when shown.
    for (const TStyledButton* button : w.BtnHead->Buttons()) {
        ExpectCentredFits(button, button->text());
        EXPECT_LE(button->geometry().right(), w.BtnHead->width() - 1) << Describe(button, button->text());
    }

    EXPECT_TRUE(w.BtnStart->HasMenuMark()) << "the idle start button has its format menu";
    for (const StartCaption& c : StartCaptions())
        ExpectCentredFits(w.BtnStart, c.text, c.indent + (c.menuMark ? TStyledButton::kMenuMarkRoom : 0));
    EXPECT_EQ(w.BtnStart->geometry(), QRect(0, 8, w.PnlStart->width(), 35))
        << "the panel is as wide as its button";
    EXPECT_EQ(w.PnlStart->geometry().right(), w.PnlMenu->width() - 1) << "it grows leftwards";
    EXPECT_GE(w.PnlStart->x(), 0);
}

TEST_P(CaptionFitTest, SettingsControlsStayApartAndInsideTheirBoxes) {
    TFrmOrnifex& w = MakeTranslatedWindow();
    w.PnlMain->setCurrentWidget(w.PnlSetting);
    for (QWidget* parent : {w.PnlSetting, static_cast<QWidget*>(w.GrpOutput),
                            static_cast<QWidget*>(w.GrpOption), w.PnlFormat}) {
        // A group box's frame is no room for its controls.
        const int frame = qobject_cast<QGroupBox*>(parent) ? 2 : 0;
        std::vector<QWidget*> controls;
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(parent)) controls.push_back(child);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            EXPECT_TRUE(parent->rect().adjusted(frame, 0, -frame, 0).contains(controls[i]->geometry()))
                << controls[i]->objectName().toStdString() << " inside "
                << parent->objectName().toStdString();
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << controls[i]->objectName().toStdString() << " and "
                    << controls[j]->objectName().toStdString();
        }
    }
}

// The columns of the button, as the window shows it, where something differs from its fill.
std::vector<int> InkColumns(TFrmOrnifex& w, const TStyledButton* button) {
    const QImage image = w.grab(QRect(button->mapTo(&w, QPoint(0, 0)), button->size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const int middle = image.height() / 2;
    const QColor fill = image.pixelColor(3, middle);
    std::vector<int> columns;
    // Clear of the outline and of the rounded corners.
    for (int x = 2; x < image.width() - 2; ++x) {
        for (int y = middle - 8; y <= middle + 8; ++y) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - fill.red()) + std::abs(p.green() - fill.green()) +
                    std::abs(p.blue() - fill.blue()) >
                60) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

TEST_P(CaptionFitTest, StartButtonDrawsEachCaptionCentredClearOfItsEdgesAndMark) {
    TFrmOrnifex& w = MakeTranslatedWindow();
    QCursor::setPos(w.mapToGlobal(QPoint(5, 5)));  // keeps the button from turning hot
    TStyledButton* button = w.BtnStart;
    button->clearFocus();
    const int width = button->width();
    const int markLeft = width - TStyledButton::kMenuMarkRoom;
    const int markRight = markLeft + TStyledButton::kMenuMarkWidth - 1;
    const int divider = markLeft - TStyledButton::kMenuDividerGap;
    for (const StartCaption& c : StartCaptions()) {
        SCOPED_TRACE(c.text.toStdString());
        button->setText(c.text);
        button->SetTextIndent(c.indent);
        button->SetMenuMark(c.menuMark);
        // Centred in the room between the indent and the mark; a glyph's ink may stray a pixel.
        const int room = width - c.indent - (c.menuMark ? TStyledButton::kMenuMarkRoom : 0);
        const int left = c.indent + (room - Advance(button, c.text)) / 2;
        const int right = left + Advance(button, c.text);
        EXPECT_GE(left, c.indent + kMargin);
        EXPECT_LE(right, c.indent + room - kMargin);
        bool captionInk = false;
        bool markInk = false;
        for (int x : InkColumns(w, button)) {
            if (x >= left - 1 && x <= right + 1) {
                captionInk = true;
            } else if (x >= markLeft && x <= markRight) {
                markInk = true;
            } else if (x == divider && c.menuMark) {
                // between the button's two parts
            } else {
                ADD_FAILURE() << "ink at column " << x << " of " << width;
            }
        }
        EXPECT_TRUE(captionInk);
        EXPECT_EQ(markInk, c.menuMark);
    }
}

TEST_P(CaptionFitTest, MenuMarkIsASmallArrowInTheCaptionsColour) {
    TFrmOrnifex& w = MakeTranslatedWindow();
    QCursor::setPos(w.mapToGlobal(QPoint(5, 5)));
    TStyledButton* button = w.BtnStart;
    button->clearFocus();
    const QImage image = w.grab(QRect(button->mapTo(&w, QPoint(0, 0)), button->size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QColor font =
        ColorToQColor(button->StateAttributes(button->CurrentState()).FontColor, button->palette());
    QRect mark;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = button->width() - TStyledButton::kMenuMarkRoom; x < button->width() - 2; ++x)
            if (image.pixelColor(x, y) == font) mark |= QRect(x, y, 1, 1);
    EXPECT_EQ(mark.size(), QSize(TStyledButton::kMenuMarkWidth, TStyledButton::kMenuMarkHeight));
    EXPECT_NEAR(mark.center().y(), button->height() / 2, 1) << "level with the caption";
    // Pointing down: the widest row on top.
    EXPECT_EQ(image.pixelColor(mark.topLeft()), font);
    EXPECT_NE(image.pixelColor(mark.bottomLeft()), font);
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionFitTest, testing::Values("ko", "en", "ja", "zh", "ru", "it", "fr"),
                         [](const testing::TestParamInfo<const char*>& test) {
                             return std::string(test.param);
                         });

TEST(CaptionMenuMarkTest, AClickOnTheMarkAsksForTheMenuAndIsNoClick) {
    TStyledButton button;
    button.resize(120, 35);
    button.setText(QStringLiteral("Go"));
    button.SetMenuMark(true);
    button.show();
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QSignalSpy menu(&button, &TStyledButton::MenuRequested);
    const int divider = 120 - TStyledButton::kMenuMarkRoom - TStyledButton::kMenuDividerGap;
    for (const int x : {divider, 120 - TStyledButton::kMenuMarkRoom + 3, 119})
        QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(x, 17));
    EXPECT_EQ(menu.count(), 3);
    EXPECT_EQ(clicked.count(), 0);
    // Left of the divider the button is the button; a press there that ends on the mark is no click.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(divider - 1, 17));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 17));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(110, 17));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(menu.count(), 3);
    // Without the mark, all of it.
    button.SetMenuMark(false);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(115, 17));
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(menu.count(), 3);
    button.SetMenuMark(true);
    EXPECT_GE(button.sizeHint().width(),
              button.fontMetrics().horizontalAdvance(button.text()) + TStyledButton::kMenuMarkRoom)
        << "the button asks for the mark's room too";
}

}  // namespace
}  // namespace ornifex::test
