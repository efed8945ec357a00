// The "Morvane" family through the styled-button library: registration, the sets it fills, and
// the start button and header toolbar as they are drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QTest>

#include "appearance/MorvaneButtonStyles.h"
#include "tests/widgets/QColorPrinter.h"
#include "widgets/StyleRegistry.h"
#include "widgets/StyledButton.h"
#include "widgets/StyledToolbar.h"

namespace ornifex {
namespace {

const QColor kAccent(0x3D, 0x84, 0xDD);
const QColor kAccentLight(0x50, 0x90, 0xE0);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0, 0, 0);

class Registered : public testing::Test {
protected:
    Registered() { RegisterMorvaneButtonStyles(); }
    ~Registered() override { UnregisterMorvaneButtonStyles(); }
};

TEST(MorvaneRegistrationTest, RegistryHoldsTheOnlyReferenceUntilRelease) {
    RegisterMorvaneButtonStyles();
    RegisterMorvaneButtonStyles();  // a second start-up hook call adds nothing
    std::weak_ptr<IStyledButtonAttributes> seen = FindStyleFamily("MORVANE");
    ASSERT_FALSE(seen.expired());
    {
        auto family = seen.lock();
        EXPECT_EQ(family->GetFamilyName(), "Morvane");
        EXPECT_EQ(family->GetClassNames(), QStringList{"Primary"});
        EXPECT_EQ(family->GetAppearanceNames(), (QStringList{"Normal", "Header", "Outline"}));
        for (TModalResult result : {mrNone, mrOk, mrCancel}) {
            QString cls = "x", app = "y";
            family->GetStyleForModalResult(result, cls, app);
            EXPECT_EQ(cls, "Primary");
            EXPECT_EQ(app, "Normal");
        }
    }
    UnregisterMorvaneButtonStyles();
    EXPECT_TRUE(seen.expired());
    EXPECT_EQ(FindStyleFamily("Morvane"), nullptr);
}

TEST_F(Registered, FillCarriesNormalsRadiusAndCornersIntoEveryState) {
    TStyledButtonAttributes normal, pressed, selected, hot, disabled;
    normal.Radius = 9;
    normal.RoundedCorners = rcTopLeft | rcBottomRight;
    normal.DrawType = TStyledButtonDrawType::btEllipse;
    FindStyleFamily("Morvane")->FillStateAttributes("Morvane", "Primary", "outline", normal, pressed,
                                                    selected, hot, disabled);
    for (const TStyledButtonAttributes* a : {&normal, &pressed, &selected, &hot, &disabled}) {
        EXPECT_EQ(a->Radius, 9);
        EXPECT_EQ(a->RoundedCorners, rcTopLeft | rcBottomRight);
        EXPECT_EQ(a->DrawType, TStyledButtonDrawType::btRoundRect);
        EXPECT_EQ(a->BorderWidth, 0);
        EXPECT_EQ(a->FontStyle, 0u);
    }
    EXPECT_EQ(normal.ButtonDrawStyle, TButtonDrawStyle::btnClear);
    EXPECT_EQ(normal.BorderDrawStyle, TBorderDrawStyle::brdSolid);
    EXPECT_EQ(normal.BorderColor, 0x00DD843Du);
    EXPECT_EQ(normal.FontColor, 0x00000000u);
    EXPECT_EQ(hot.ButtonDrawStyle, TButtonDrawStyle::btnSolid);
    EXPECT_EQ(hot.ButtonColor, 0x00E09050u);
    EXPECT_EQ(hot.FontColor, 0x00FFFFFFu);
}

QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

int Distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// True when some pixel of box is within tolerance of colour (the caption's antialiased glyphs
// reach their full colour in their stems).
bool Has(const QImage& image, const QRect& box, const QColor& colour, int tolerance = 24) {
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (Distance(image.pixelColor(x, y), colour) <= tolerance) return true;
        }
    }
    return false;
}

// Saves a picture for a person to look at when ORNIFEX_RENDER_DIR names a folder.
void Keep(const QImage& image, const QString& name) {
    const QString dir = qEnvironmentVariable("ORNIFEX_RENDER_DIR");
    if (!dir.isEmpty()) image.save(dir + "/" + name + ".png");
}

// A white window like the main window's pages.
class White : public QWidget {
public:
    White() {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, kWhite);
        setPalette(pal);
    }
};

struct Expect {
    const char* State;
    QColor Fill;    // at the left inside the outline; white where nothing is filled
    QColor Border;  // the middle of the top edge
    QColor Text;
};

class StartButton : public Registered {
protected:
    StartButton() {
        QCursor::setPos(700, 500);  // keep the pointer off the button: it would make it hot
        window.resize(140, 50);
        button = new TStyledButton(&window);
        button->setGeometry(0, 0, 120, 35);
        button->SetStyle("Morvane", "Primary", "Outline");
        button->SetDrawType(TStyledButtonDrawType::btRoundRect);
        button->setText("Convert to JPG");
        window.show();
        window.activateWindow();
    }
    void Check(const Expect& e) {
        SCOPED_TRACE(e.State);
        const QImage image = Grab(window);
        Keep(image, QString("start-") + e.State);
        EXPECT_EQ(image.pixelColor(4, 17), e.Fill);
        EXPECT_EQ(image.pixelColor(60, 0), e.Border);
        EXPECT_EQ(image.pixelColor(0, 17), e.Border);
        EXPECT_EQ(image.pixelColor(0, 0), kWhite);  // rounded corner
        EXPECT_TRUE(Has(image, QRect(15, 8, 90, 20), e.Text));
    }

    White window;
    TStyledButton* button;
};

TEST_F(StartButton, DrawsEveryStateOfTheOutlineAppearance) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->clearFocus();  // the window gave its only control the focus
    EXPECT_EQ(button->StyleAppearance(), "Outline");
    Check({"normal", kWhite, kAccent, kBlack});

    button->setDown(true);
    Check({"pressed", kAccent, kAccent, kWhite});
    button->setDown(false);

    button->setFocus();
    Check({"selected", kAccentLight, kAccent, kWhite});
    button->clearFocus();

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(button, &enter);
    Check({"hot", kAccentLight, kAccent, kWhite});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);

    button->setEnabled(false);
    Check({"disabled", kWhite, QColor(0xD7, 0xD7, 0xD7), QColor(0xB3, 0xB3, 0xB3)});
    // No accent-coloured fill leaks into the disabled state.
    EXPECT_FALSE(Has(Grab(window), QRect(2, 2, 116, 31), kAccent, 0));
}

TEST_F(StartButton, PrimaryAsAnAppearanceGivesTheNormalAppearance) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->clearFocus();
    button->SetStyle("morvane", "primary", "Primary");
    EXPECT_EQ(button->StyleFamily(), "Morvane");
    EXPECT_EQ(button->StyleClass(), "Primary");
    EXPECT_EQ(button->StyleAppearance(), "Normal");
    Check({"normal-appearance", kAccent, kAccent, kWhite});
    button->setEnabled(false);
    Check({"normal-appearance-disabled", kWhite, QColor(0xC0, 0xC0, 0xC0), QColor(0xC0, 0xC0, 0xC0)});
}

TEST_F(Registered, HeaderToolbarShowsOneButtonPressed) {
    White window;
    window.resize(309, 50);
    auto* bar = new TStyledToolbar(&window);
    bar->setGeometry(10, 10, 289, 30);
    bar->SetStyle("Morvane", "Primary", "Header");
    bar->SetDrawType(TStyledButtonDrawType::btRoundRect);
    bar->SetRadius(4);
    bar->SetButtonSize(70, 30);
    bar->SetIndent(10);
    TStyledButton* home = bar->AddButton("BtnHome", "Home");
    TStyledButton* config = bar->AddButton("BtnConfig", "Config");
    bar->AddButton("BtnDonate", "Donate")->hide();
    bar->SetPressed(home);
    window.show();
    QApplication::processEvents();

    QImage image = Grab(window);
    Keep(image, "header");
    const QPoint homeAt = home->mapTo(&window, QPoint(0, 0));
    const QPoint configAt = config->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(homeAt, QPoint(20, 10));
    EXPECT_EQ(configAt, QPoint(90, 10));
    // Pressed: accent fill reaching the edge (no border), white caption.
    EXPECT_EQ(image.pixelColor(homeAt + QPoint(35, 0)), kAccent);
    EXPECT_EQ(image.pixelColor(homeAt + QPoint(3, 15)), kAccent);
    EXPECT_TRUE(Has(image, QRect(homeAt + QPoint(10, 5), QSize(50, 20)), kWhite));
    EXPECT_EQ(image.pixelColor(homeAt), kWhite);  // corner of radius 4
    // Released: no fill, black outline and caption.
    EXPECT_EQ(image.pixelColor(configAt + QPoint(35, 0)), kBlack);
    EXPECT_EQ(image.pixelColor(configAt + QPoint(3, 15)), kWhite);
    EXPECT_TRUE(Has(image, QRect(configAt + QPoint(10, 5), QSize(50, 20)), kBlack));
    // Nothing drawn where the hidden third button would be.
    EXPECT_FALSE(Has(image, QRect(165, 10, 60, 30), kBlack, 60));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(config, &enter);
    image = Grab(window);
    EXPECT_EQ(image.pixelColor(configAt + QPoint(3, 15)), kAccent);  // hot

    config->setEnabled(false);
    image = Grab(window);
    Keep(image, "header-disabled");
    EXPECT_EQ(image.pixelColor(configAt + QPoint(35, 0)), QColor(0xBC, 0xBC, 0xBC));
    EXPECT_TRUE(Has(image, QRect(configAt + QPoint(10, 5), QSize(50, 20)), QColor(0x80, 0x80, 0x80)));
    EXPECT_FALSE(Has(image, QRect(configAt + QPoint(10, 5), QSize(50, 20)), kBlack, 60));
}

}  // namespace
}  // namespace ornifex
