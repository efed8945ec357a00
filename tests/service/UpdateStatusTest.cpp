// The notice bar on the offscreen platform: where it goes, what it says and what a click opens.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "i18n/Catalogue.h"
#include "service/ShellOpen.h"
#include "service/Update.h"
#include "service/UpdateStatus.h"
#include "service/UpdateText.h"

namespace ornifex {
namespace {

using namespace Qt::StringLiterals;

enum class WindowKind { kLayout, kMainWindow, kNoLayout, kFixedSize };

// A window like the main one: content, then the batch progress bar along the bottom.
struct TestWindow {
    explicit TestWindow(WindowKind kind) {
        if (kind == WindowKind::kMainWindow) {
            auto* main = new QMainWindow;
            content = new QLabel("content");
            main->setCentralWidget(content);
            window.reset(main);
        } else {
            window = std::make_unique<QWidget>();
            if (kind == WindowKind::kNoLayout) {
                content = new QLabel("content", window.get());
                content->setGeometry(0, 0, 400, 300);
            } else {
                auto* layout = new QVBoxLayout(window.get());
                content = new QLabel("content");
                progress = new QProgressBar;
                layout->addWidget(content, 1);
                layout->addWidget(progress);
            }
        }
        if (kind == WindowKind::kFixedSize)
            window->setFixedSize(400, 300);
        else
            window->resize(400, 300);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::unique_ptr<QWidget> window;
    QWidget* content = nullptr;
    QProgressBar* progress = nullptr;
};

class UpdateStatusTest : public testing::TestWithParam<WindowKind> {
protected:
    void SetUp() override {
        SetCurrentLanguage("en");
        SetShellOpener([this](const QUrl& url) { opened_.append(url.toString()); });
    }
    void TearDown() override {
        SetShellOpener({});
        SetUpdateMainWindow(nullptr);
    }
    QStringList opened_;
};

UpdateStatusBar* Bar(QWidget* window) {
    return window->findChild<UpdateStatusBar*>(kUpdateStatusName, Qt::FindDirectChildrenOnly);
}

TEST_P(UpdateStatusTest, BarAlongTheBottomGrowsTheWindow) {
    TestWindow w(GetParam());
    SetUpdateMainWindow(w.window.get());
    const QSize contentBefore = w.content->size();
    const int heightBefore = w.window->height();

    ShowUpdateStatus("https://example.org/notice");
    QApplication::processEvents();

    UpdateStatusBar* bar = Bar(w.window.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(w.window->height(), heightBefore + kUpdateStatusHeight);
    EXPECT_EQ(w.content->size(), contentBefore);
    EXPECT_EQ(bar->geometry(), QRect(0, heightBefore, w.window->width(), kUpdateStatusHeight));
    if (w.progress) {
        EXPECT_LE(w.progress->geometry().bottom(), bar->geometry().top());
    }
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->toolTip(), "https://example.org/notice");
    EXPECT_EQ(bar->panel().text, "Update available");
    EXPECT_TRUE(bar->font().bold());
    EXPECT_EQ(bar->fontColor(), QColor(0xFF, 0, 0));
    EXPECT_EQ(bar->cursor().shape(), Qt::PointingHandCursor);

    // A second notice reuses the bar and leaves the window as it is.
    ShowUpdateStatus("https://example.org/second");
    QApplication::processEvents();
    EXPECT_EQ(w.window->findChildren<UpdateStatusBar*>().size(), 1);
    EXPECT_EQ(w.window->height(), heightBefore + kUpdateStatusHeight);
    EXPECT_EQ(bar->toolTip(), "https://example.org/second");

    // Resizing keeps it on the bottom edge at full width.
    w.window->setMinimumSize(0, 0);
    w.window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w.window->resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(bar->geometry(), QRect(0, 400 - kUpdateStatusHeight, 500, kUpdateStatusHeight));
}

INSTANTIATE_TEST_SUITE_P(Windows, UpdateStatusTest,
                         testing::Values(WindowKind::kLayout, WindowKind::kMainWindow, WindowKind::kNoLayout,
                                         WindowKind::kFixedSize),
                         [](const testing::TestParamInfo<WindowKind>& test) {
                             switch (test.param) {
                                 case WindowKind::kLayout:
                                     return "Layout";
                                 case WindowKind::kMainWindow:
                                     return "MainWindow";
                                 case WindowKind::kNoLayout:
                                     return "NoLayout";
                                 case WindowKind::kFixedSize:
                                     return "FixedSize";
                             }
                             return "";
                         });

TEST(UpdateStatus, SaysItInTheUserLanguage) {
    for (const char* language : {"ko", "de", "KO", "ja"}) {
        SetCurrentLanguage(language);
        TestWindow w(WindowKind::kLayout);
        SetUpdateMainWindow(w.window.get());
        ShowUpdateStatus("https://example.org/n");
        ASSERT_NE(Bar(w.window.get()), nullptr);
        EXPECT_EQ(Bar(w.window.get())->panel().text, UpdateTextFor(kUpdateStatusWord, language)) << language;
    }
    SetCurrentLanguage("ko");
    EXPECT_EQ(UpdateText(kUpdateStatusWord), u"업데이트 가능"_s);
    SetUpdateMainWindow(nullptr);
}

TEST(UpdateStatus, PaintsBoldRedCentredText) {
    SetCurrentLanguage("en");
    TestWindow w(WindowKind::kLayout);
    SetUpdateMainWindow(w.window.get());
    ShowUpdateStatus("https://example.org/n");
    UpdateStatusBar* bar = Bar(w.window.get());
    ASSERT_NE(bar, nullptr);
    const QImage image = bar->grab().toImage();
    int left = image.width(), right = -1, red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90) {
                ++red;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GT(red, 20) << "no red text drawn";
    const int middle = (left + right) / 2;
    EXPECT_NEAR(middle, image.width() / 2, 6);
    SetUpdateMainWindow(nullptr);
}

TEST(UpdateStatus, ClickOpensTheNotice) {
    QStringList opened;
    SetShellOpener([&opened](const QUrl& url) { opened.append(url.toString()); });
    TestWindow w(WindowKind::kLayout);
    SetUpdateMainWindow(w.window.get());
    ShowUpdateStatus("https://example.org/notice");
    UpdateStatusBar* bar = Bar(w.window.get());
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton);
    QTest::mouseClick(bar, Qt::RightButton);
    EXPECT_EQ(opened, QStringList{"https://example.org/notice"});
    SetShellOpener({});
    SetUpdateMainWindow(nullptr);
}

TEST(UpdateStatus, WithoutAMainWindowNothingHappens) {
    SetUpdateMainWindow(nullptr);
    ShowUpdateStatus("https://example.org/n");
    for (QWidget* widget : QApplication::allWidgets()) EXPECT_NE(widget->objectName(), kUpdateStatusName);
}

}  // namespace
}  // namespace ornifex
