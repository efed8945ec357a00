// Every text of both pages reads at 4.5:1 or more against what it is drawn on, under a light and a
// dark palette, measured on the window as drawn. The family's styled buttons keep their own colours
// and are only reported.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QTreeView>
#include <cstdio>
#include <map>

#include "app/FileListModel.h"
#include "app/MainWindow.h"
#include "app/NumberBox.h"
#include "app/SettingsPage.h"
#include "app/StartButton.h"
#include "appearance/Contrast.h"
#include "tests/app/WindowFixture.h"
#include "tests/app/WindowParts.h"
#include "tests/app/WindowTestSupport.h"
#include "widgets/StyledButton.h"

namespace ornifex::test {
namespace {

// qt6ct's packaged "darker" scheme (/usr/share/qt6ct/colors/darker.conf), role by role in
// QPalette::ColorRole order; its disabled group greys the texts.
QPalette Darker() {
    const char* const active[] = {"#ffffff", "#424245", "#979797",  "#5e5c5b", "#302f2e", "#4a4947",
                                  "#ffffff", "#ffffff", "#ffffff",  "#3d3d3d", "#222020", "#e7e4e0",
                                  "#12608a", "#f9f9f9", "#0986d3",  "#a70b06", "#5c5b5a", "#ffffff",
                                  "#3f3f36", "#ffffff", "#80ffffff"};
    QPalette palette;
    for (int role = 0; role < static_cast<int>(std::size(active)); ++role) {
        if (role == QPalette::NoRole) continue;
        const QColor colour = QColor::fromString(QString::fromLatin1(active[role]));
        palette.setColor(QPalette::Active, static_cast<QPalette::ColorRole>(role), colour);
        palette.setColor(QPalette::Inactive, static_cast<QPalette::ColorRole>(role), colour);
        const bool text = role == QPalette::WindowText || role == QPalette::Text ||
                          role == QPalette::ButtonText || role == QPalette::HighlightedText;
        palette.setColor(QPalette::Disabled, static_cast<QPalette::ColorRole>(role),
                         text ? QColor(0x80, 0x80, 0x80) : colour);
    }
    return palette;
}

struct Measured {
    double ratio = 0;
    QColor ink, ground;
};

// The ground is the colour most of the area has; the ink the one that stands out from it most.
Measured Contrast(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y)];
    Measured measured;
    if (counts.empty()) return measured;
    QRgb ground = counts.begin()->first;
    for (const auto& [colour, count] : counts)
        if (count > counts[ground]) ground = colour;
    measured.ground = QColor(ground);
    measured.ratio = 1;
    for (const auto& [colour, count] : counts) {
        const double ratio = ContrastRatio(QColor(colour), measured.ground);
        if (ratio > measured.ratio) {
            measured.ratio = ratio;
            measured.ink = QColor(colour);
        }
    }
    return measured;
}

QRect InWindow(const QWidget* widget, const QRect& rect) {
    return rect.translated(widget->mapTo(widget->window(), QPoint(0, 0)));
}

// Where a control's caption or value is drawn, in the window; empty for a control without one.
QRect TextArea(const QWidget* control) {
    QStyleOptionButton button;
    button.initFrom(control);
    if (auto* radio = qobject_cast<const QRadioButton*>(control)) {
        button.text = radio->text();
        return InWindow(radio,
                        radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &button, radio));
    }
    if (auto* check = qobject_cast<const QCheckBox*>(control)) {
        button.text = check->text();
        return InWindow(check, check->style()->subElementRect(QStyle::SE_CheckBoxContents, &button, check));
    }
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text().isEmpty() ? QRect() : InWindow(label, label->contentsRect());
    if (qobject_cast<const QToolButton*>(control) || qobject_cast<const QLineEdit*>(control))
        return InWindow(control, control->rect().adjusted(3, 3, -3, -3));
    return {};
}

class ContrastTest : public WindowTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        FBefore = QApplication::palette();
        if (std::string(GetParam()) == "dark") QApplication::setPalette(Darker());
    }
    void TearDown() override {
        WindowTest::TearDown();
        QApplication::setPalette(FBefore);
    }

    // Measures area as the window now draws it; fails below 4.5:1.
    void Expect(TMainWindow& w, const QRect& area, const std::string& what) {
        const Measured m = Contrast(w.grab().toImage().convertToFormat(QImage::Format_RGB32), area);
        EXPECT_GE(m.ratio, kReadableContrast)
            << what << ": " << m.ink.name().toStdString() << " on " << m.ground.name().toStdString();
        if (m.ratio < FLeast) {
            FLeast = m.ratio;
            FLeastWhat = what;
        }
    }

    double FLeast = 21;
    std::string FLeastWhat;

private:
    QPalette FBefore;
};

TEST_P(ContrastTest, EveryTextReadsOnWhatItIsDrawnOn) {
    MakeSolidImage(files.file("photo.png"));
    WriteFile(files.file("notes.txt"), "not a picture");
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    p.list->setFocus();
    // The empty list's hint first.
    Expect(w, InWindow(p.list->viewport(), p.list->viewport()->rect()), "the empty list's hint");
    // A row, and a note on the status line about the file that was left out.
    DropPaths(p.list->viewport(), {QString::fromStdString(files.file("photo.png")),
                                   QString::fromStdString(files.file("notes.txt"))});
    QApplication::processEvents();
    ASSERT_TRUE(p.status->isVisible());
    p.list->selectionModel()->clear();
    p.useWidth->click();  // the width box shows its number enabled
    ASSERT_TRUE(p.width->isEnabled());
    p.namePattern->setText(QStringLiteral("{date} {name}"));  // an empty line shows no text to measure

    // The settings page scrolls: each of its texts is measured where it is scrolled into view.
    auto* scroll = w.findChild<QScrollArea*>(QStringLiteral("SettingsScroll"));
    const auto inView = [&](QWidget* control) {
        if (control && scroll->widget()->isAncestorOf(control)) {
            scroll->ensureWidgetVisible(control, 0, 0);
            QApplication::processEvents();
        }
    };
    for (QWidget* page : {p.homePage, static_cast<QWidget*>(p.settingsPage)}) {
        p.pages->setCurrentWidget(page);
        QApplication::processEvents();
        for (QWidget* control : w.findChildren<QWidget*>()) {
            if (!control->isVisible() || !control->isEnabled() || qobject_cast<TStyledButton*>(control) ||
                control == p.folderButton || qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
                continue;
            inView(control);
            const QRect area = TextArea(control);
            if (!area.isEmpty()) Expect(w, area, control->objectName().toStdString());
        }
        // The folder button's "…" is three dots, too small to show its colour whole: a letter in its
        // place shows the colour the button writes in.
        if (auto* folder = qobject_cast<QToolButton*>(p.folderButton); folder && folder->isVisible()) {
            inView(folder);
            folder->setText(QStringLiteral("W"));
            Expect(w, TextArea(folder), "BtnSaveDir");
            folder->setText(QStringLiteral("…"));
        }
        for (QAbstractSpinBox* box : page->findChildren<QAbstractSpinBox*>()) {
            if (!box->isVisible()) continue;
            inView(box);
            Expect(w, TextArea(box->findChild<QLineEdit*>()), box->objectName().toStdString());
        }
        for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
            inView(box);
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            Expect(w,
                   InWindow(box, box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                              QStyle::SC_GroupBoxLabel, box)),
                   box->objectName().toStdString() + " title");
        }
    }
    p.pages->setCurrentWidget(p.homePage);
    QApplication::processEvents();
    const QHeaderView* header = p.list->header();
    for (int column = 0; column < 3; ++column) {
        Expect(w,
               InWindow(header->viewport(), QRect(header->sectionViewportPosition(column), 0,
                                                  header->sectionSize(column), header->height())),
               "column caption " + std::to_string(column));
        Expect(w, InWindow(p.list->viewport(), p.list->visualRect(w.fileModel()->index(0, column))),
               "cell " + std::to_string(column));
    }
    std::printf("[ %s palette ] least contrast %.2f:1 (%s)\n", GetParam(), FLeast, FLeastWhat.c_str());
    // The family's buttons keep their colours; what they measure is only told.
    for (TStyledButton* button :
         {static_cast<TStyledButton*>(p.home), static_cast<TStyledButton*>(p.settings),
          static_cast<TStyledButton*>(p.start)}) {
        const Measured m = Contrast(w.grab().toImage().convertToFormat(QImage::Format_RGB32),
                                    InWindow(button, button->rect().adjusted(4, 4, -18, -4)));
        std::printf("[ %s palette ] %s %.2f:1 (%s on %s)\n", GetParam(), qPrintable(button->objectName()),
                    m.ratio, qPrintable(m.ink.name()), qPrintable(m.ground.name()));
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, ContrastTest, testing::Values("light", "dark"),
                         [](const testing::TestParamInfo<const char*>& test) {
                             return std::string(test.param);
                         });

}  // namespace
}  // namespace ornifex::test
