// The window's layout as the user meets it, in each of the seven languages, at the least size and
// maximised: nothing cut, nothing overlapping, the list taking the room; the start button's captions
// drawn clear of its edges and mark. Measured with the fonts the window really gets.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/ActivityIndicator.h"
#include "app/NumberBox.h"
#include "app/SettingsPage.h"
#include "app/StartButton.h"
#include "engine/OutputFormats.h"
#include "i18n/Translate.h"
#include "tests/app/WindowFixture.h"
#include "tests/app/WindowParts.h"
#include "tests/support/QtWait.h"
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
    TMainWindow& MakeTranslatedWindow() {
        TranslateComponent(nullptr, QString::fromLatin1(GetParam()));
        return MakeWindow();
    }
};

// The room the style leaves a control's caption, and the caption; nothing for a control without one.
struct CaptionRoom {
    QString text;
    QRect room;
};

std::optional<CaptionRoom> CaptionOf(const QWidget* control) {
    const QStyle* style = control->style();
    QStyleOptionButton button;
    button.initFrom(control);
    // A box without words of its own is named by its row.
    if (auto* box = qobject_cast<const QAbstractButton*>(control);
        box && box->text().isEmpty() &&
        (qobject_cast<const QCheckBox*>(box) || qobject_cast<const QRadioButton*>(box)))
        return std::nullopt;
    if (auto* radio = qobject_cast<const QRadioButton*>(control)) {
        button.text = radio->text();
        return CaptionRoom{radio->text(),
                           style->subElementRect(QStyle::SE_RadioButtonContents, &button, radio)};
    }
    if (auto* check = qobject_cast<const QCheckBox*>(control)) {
        button.text = check->text();
        return CaptionRoom{check->text(), style->subElementRect(QStyle::SE_CheckBoxContents, &button, check)};
    }
    if (auto* styled = qobject_cast<const TStyledButton*>(control)) {
        // The family's buttons keep their margin on both sides, beside what they draw next to the caption.
        return CaptionRoom{styled->text(), control->rect().adjusted(kMargin, 0, -kMargin, 0)};
    }
    if (auto* tool = qobject_cast<const QToolButton*>(control))
        return CaptionRoom{tool->text(), control->rect().adjusted(2, 2, -2, -2)};
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text().isEmpty() ? std::nullopt
                                       : std::optional<CaptionRoom>({label->text(), label->contentsRect()});
    if (auto* line = qobject_cast<const QLineEdit*>(control))
        return CaptionRoom{line->text(), line->rect().adjusted(2, 0, -2, 0)};
    return std::nullopt;
}

// The controls a user reads or works: no containers, no parts of another control.
bool IsControl(const QWidget* widget) {
    if (qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) ||
        qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()))
        return false;  // a box's editor, a view's header or viewport
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QProgressBar*>(widget) ||
           qobject_cast<const TActivityIndicator*>(widget);
}

QRect InWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

std::string Named(const QWidget* widget) {
    return widget->objectName().isEmpty() ? widget->metaObject()->className()
                                          : widget->objectName().toStdString();
}

// What a scrolling area scrolls, when widget is in one: there a control is placed within it, and
// the area shows any part of it.
const QWidget* ScrolledIn(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        const QWidget* viewport = up->parentWidget();
        const auto* scroll = qobject_cast<const QScrollArea*>(viewport ? viewport->parentWidget() : nullptr);
        if (scroll && scroll->widget() == up) return up;
    }
    return nullptr;
}

// A control's place: in what scrolls it, else in the window.
QRect Placed(const QWidget* widget) {
    const QWidget* contents = ScrolledIn(widget);
    return contents ? QRect(widget->mapTo(contents, QPoint(0, 0)), widget->size()) : InWindow(widget);
}

// Every control shown: its caption whole in the room its style gives it, inside the window and
// every box it is in, and clear of every other control.
void ExpectNothingCutOrOverlapping(TMainWindow& w) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : w.findChildren<QWidget*>())
        if (widget->isVisible() && IsControl(widget)) controls.push_back(widget);
    ASSERT_FALSE(controls.empty());
    for (QWidget* control : controls) {
        SCOPED_TRACE(Named(control));
        const auto* wrapping = qobject_cast<const QLabel*>(control);
        if (wrapping && wrapping->wordWrap()) {
            // Lines of its own: all of them in its height.
            EXPECT_LE(wrapping->heightForWidth(wrapping->width()), wrapping->height())
                << "\"" << wrapping->text().toStdString() << "\" is cut";
        } else if (const std::optional<CaptionRoom> caption = CaptionOf(control)) {
            EXPECT_LE(control->fontMetrics().horizontalAdvance(caption->text), caption->room.width())
                << "\"" << caption->text.toStdString() << "\" is cut";
            EXPECT_LE(control->fontMetrics().height(), caption->room.height() + 2)
                << caption->text.toStdString();
        }
        // Within each box up to what scrolls it, which is as wide as its area and as tall as it needs.
        const QWidget* contents = ScrolledIn(control);
        for (const QWidget* box = control->parentWidget(); box; box = box->parentWidget()) {
            if (contents && !contents->isAncestorOf(box) && box != contents) break;
            const QRect room = box == contents ? QRect(QPoint(0, 0), box->size()) : Placed(box);
            EXPECT_TRUE(room.contains(Placed(control))) << "outside " << Named(box);
        }
        if (contents) {
            EXPECT_LE(contents->width(), contents->parentWidget()->width()) << "scrolls sideways";
        }
        for (QWidget* other : controls) {
            if (other < control && !control->isAncestorOf(other) && !other->isAncestorOf(control) &&
                ScrolledIn(other) == contents) {
                EXPECT_FALSE(Placed(control).intersects(Placed(other))) << "overlaps " << Named(other);
            }
        }
        // Clear of a scrolling area that does not hold it.
        for (const QScrollArea* scroll : w.findChildren<QScrollArea*>()) {
            if (!contents && scroll->isVisible() && !scroll->isAncestorOf(control) &&
                !control->isAncestorOf(scroll)) {
                EXPECT_FALSE(InWindow(control).intersects(InWindow(scroll))) << "over " << Named(scroll);
            }
        }
    }
    // A group box's title and a list's column captions are captions too.
    for (const QGroupBox* box : w.findChildren<QGroupBox*>()) {
        if (!box->isVisible()) continue;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label =
            box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        EXPECT_TRUE(box->rect().contains(label)) << Named(box);
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->title()), label.width()) << Named(box);
    }
    // Every entry of a list box, whichever is chosen.
    for (const QComboBox* box : w.findChildren<QComboBox*>()) {
        if (!box->isVisible()) continue;
        QStyleOptionComboBox option;
        option.initFrom(box);
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        for (int item = 0; item < box->count(); ++item)
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->itemText(item)), field.width())
                << Named(box) << " \"" << box->itemText(item).toStdString() << "\"";
    }
    for (const QTreeView* list : w.findChildren<QTreeView*>()) {
        if (!list->isVisible()) continue;
        const QHeaderView* header = list->header();
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column)) continue;
            const QString text = list->model()->headerData(column, Qt::Horizontal).toString();
            EXPECT_LE(header->fontMetrics().horizontalAdvance(text), header->sectionSize(column) - 6)
                << text.toStdString();
        }
        // The status column shows each status whole, however long its word.
        for (const char* status : {"준비", "변환", "성공", "실패", "중지됨"}) {
            const QString word = TranslateText(QString::fromUtf8(status));
            EXPECT_LE(list->fontMetrics().horizontalAdvance(word) + 2 * kMargin, list->columnWidth(2))
                << word.toStdString();
        }
    }
    // Every caption the start button can show, with what is drawn beside it then.
    auto* start = w.findChild<TStyledButton*>(QStringLiteral("BtnStart"));
    for (const StartCaption& c : StartCaptions())
        ExpectCentredFits(start, c.text, c.indent + (c.menuMark ? TStyledButton::kMenuMarkRoom : 0));
}

void ShowPage(TMainWindow& w, const char* page) {
    auto* pages = w.findChild<QStackedWidget*>(QStringLiteral("PnlMain"));
    pages->setCurrentWidget(w.findChild<QWidget*>(QString::fromLatin1(page)));
    QApplication::processEvents();
}

TEST_P(CaptionFitTest, NothingIsCutOrOverlappingAtTheLeastSizeAndMaximised) {
    TMainWindow& w = MakeTranslatedWindow();
    const WindowParts p(w);
    ASSERT_EQ(p.home->text(), TranslateText(QStringLiteral("처음화면"))) << "the window speaks the language";
    QApplication::processEvents();
    ASSERT_EQ(w.size(), w.minimumSize());
    auto* list = w.findChild<QTreeView*>(QStringLiteral("ListFile"));
    const QSize leastList = list->size();
    for (const char* page : {"PnlHome", "PnlSetting"}) {
        SCOPED_TRACE(page);
        ShowPage(w, page);
        ExpectNothingCutOrOverlapping(w);
    }
    // Each size mode's boxes, and a name pattern's refusal, fit as well.
    ShowPage(w, "PnlSetting");
    p.useWidth->click();
    for (int mode = 0; mode < p.sizeMode->count(); ++mode) {
        SCOPED_TRACE(p.sizeMode->itemText(mode).toStdString());
        p.sizeMode->setCurrentIndex(mode);
        emit p.sizeMode->activated(mode);
        QApplication::processEvents();
        ExpectNothingCutOrOverlapping(w);
    }
    p.namePattern->setText(QStringLiteral("{nom}"));
    QApplication::processEvents();
    ASSERT_TRUE(p.nameProblem->isVisible());
    ExpectNothingCutOrOverlapping(w);
    // At the least size the settings page scrolls to its last row, the version line along its bottom.
    auto* scroll = w.findChild<QScrollArea*>(QStringLiteral("SettingsScroll"));
    scroll->ensureWidgetVisible(p.keepDate);
    QApplication::processEvents();
    EXPECT_TRUE(InWindow(scroll->viewport()).contains(InWindow(p.keepDate)));
    EXPECT_EQ(InWindow(p.infoStrip).bottom(), InWindow(p.settingsPage).bottom());

    w.showMaximized();
    ASSERT_TRUE(WaitFor([&] { return w.width() > w.minimumWidth(); }));
    for (const char* page : {"PnlHome", "PnlSetting"}) {
        SCOPED_TRACE(std::string("maximised ") + page);
        ShowPage(w, page);
        ExpectNothingCutOrOverlapping(w);
    }
    ShowPage(w, "PnlHome");
    EXPECT_GT(list->width(), leastList.width()) << "the list takes the room";
    EXPECT_GT(list->height(), leastList.height());
    // The start button stays at the right of its row, the row at the bottom of the page.
    EXPECT_EQ(InWindow(p.start).right(), InWindow(list).right());
    EXPECT_EQ(InWindow(p.startRow).bottom() + 8, InWindow(p.homePage).bottom());
}

using SettingsPageTest = WindowTest;

TEST_F(SettingsPageTest, ARowAddedToASectionStandsInItAndAFullPageScrolls) {
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    ShowPage(w, "PnlSetting");
    auto* scroll = w.findChild<QScrollArea*>(QStringLiteral("SettingsScroll"));
    auto* sizeRow = new QCheckBox(QStringLiteral("Keep the aspect"));
    p.settingsPage->addRow(TSettingsSection::Size, sizeRow);
    auto* placeRow = new QCheckBox(QStringLiteral("Keep the folders"));
    p.settingsPage->addRow(TSettingsSection::OutputPlace, placeRow);
    QApplication::processEvents();
    // Below the section's rows, above the next section's; in the fields' column or across the box.
    EXPECT_GT(InWindow(sizeRow).top(), InWindow(p.width).bottom());
    EXPECT_LT(InWindow(sizeRow).bottom(), InWindow(p.quality).top());
    EXPECT_EQ(InWindow(sizeRow).left(), InWindow(p.useWidth).left());
    EXPECT_GT(InWindow(placeRow).top(), InWindow(p.chosenFolder).bottom());
    EXPECT_TRUE(InWindow(p.outputBox).contains(InWindow(placeRow)));

    QCheckBox* last = nullptr;
    for (int i = 0; i < 8; ++i) {
        last = new QCheckBox(QStringLiteral("Metadata row %1").arg(i));
        p.settingsPage->addRow(TSettingsSection::Metadata, last);
    }
    // The page's layouts settle one after the other, each on its own event.
    WaitFor([&] { return InWindow(last).top() > InWindow(p.strip).bottom(); }, 2000);
    EXPECT_EQ(w.size(), w.minimumSize()) << "the window keeps its size";
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << "more than the window shows";
    EXPECT_GT(InWindow(last).top(), InWindow(p.strip).bottom());
    EXPECT_EQ(InWindow(p.infoStrip).bottom(), InWindow(p.settingsPage).bottom())
        << "the version line stays below";
    // Once the scroll range has followed the new rows.
    EXPECT_TRUE(WaitFor([&] {
        scroll->ensureWidgetVisible(last);
        return InWindow(scroll->viewport()).contains(InWindow(last));
    })) << "every row can be scrolled to";
}

// The columns of the button, as the window shows it, where something differs from its fill.
std::vector<int> InkColumns(TMainWindow& w, const TStyledButton* button) {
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
    TMainWindow& w = MakeTranslatedWindow();
    const WindowParts p(w);
    QCursor::setPos(w.mapToGlobal(QPoint(5, 5)));  // keeps the button from turning hot
    TStyledButton* button = p.start;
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
    TMainWindow& w = MakeTranslatedWindow();
    const WindowParts p(w);
    QCursor::setPos(w.mapToGlobal(QPoint(5, 5)));
    TStyledButton* button = p.start;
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

bool HasHangul(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

// The output choices' captions, entries, names and tooltips, in the window's language.
TEST_P(CaptionFitTest, TheOutputChoicesSpeakTheWindowsLanguage) {
    TMainWindow& w = MakeTranslatedWindow();
    const WindowParts p(w);
    QStringList texts{p.keepFolders->text(),
                      p.noEnlarge->text(),
                      p.replaceOriginals->text(),
                      p.keepDate->text(),
                      p.useWidth->accessibleName(),
                      p.sizeMode->accessibleName(),
                      p.height->accessibleName(),
                      p.dpi->accessibleName(),
                      p.sizeMode->toolTip(),
                      p.noEnlarge->toolTip(),
                      p.dpi->toolTip(),
                      p.namePattern->toolTip(),
                      p.ifExists->toolTip(),
                      p.replaceOriginals->toolTip(),
                      p.keepDate->toolTip(),
                      p.keepFolders->toolTip()};
    for (const QComboBox* box : {p.sizeMode, p.ifExists})
        for (int item = 0; item < box->count(); ++item) texts << box->itemText(item);
    p.namePattern->setText(QStringLiteral("{nom}"));
    texts << p.nameProblem->text();
    const bool korean = std::string(GetParam()) == "ko";
    for (const QString& text : texts) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(HasHangul(text), korean) << text.toStdString();
    }
    // The trash is named where it is, in every language.
    EXPECT_TRUE(p.replaceOriginals->toolTip().contains(QStringLiteral("/Trash")));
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
