// A window to judge the appearance by eye: the header toolbar, the start button in each of its
// states, the Normal appearance, and the accent line. Not a test.
//   appearance_demo            shows the window (under an X server) until it is closed
//   appearance_demo --grab F   saves the window's picture to F and exits
//   appearance_demo --seconds N  closes itself after N seconds
//   appearance_demo --deactivate  after a second, activates a second window (the line turns grey)
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTimer>
#include <cstdio>

#include "appearance/MorvaneButtonStyles.h"
#include "appearance/Theme.h"
#include "widgets/StyledButton.h"
#include "widgets/StyledToolbar.h"

using namespace ornifex;

namespace {

TStyledButton* AddButton(QWidget* parent, const QString& appearance, const QString& caption, int x, int y) {
    auto* button = new TStyledButton(parent);
    button->setGeometry(x, y, 120, 35);
    button->SetStyle("Morvane", "Primary", appearance);
    button->SetDrawType(TStyledButtonDrawType::btRoundRect);
    button->setText(caption);
    return button;
}

void AddLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, 140, 20);
}

}  // namespace

int main(int argc, char** argv) {
    RegisterMorvaneButtonStyles();  // before any window, as the program does
    int status = 0;
    {
        QApplication app(argc, argv);
        QWidget window;
        window.setWindowTitle("Ornifex");
        window.setFixedSize(429, 483);
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, Qt::white);
        window.setPalette(pal);
        ApplyTheme(&window);

        auto* bar = new TStyledToolbar(&window);
        bar->setGeometry(10, 10, 289, 30);
        bar->SetStyle("Morvane", "Primary", "Header");
        bar->SetDrawType(TStyledButtonDrawType::btRoundRect);
        bar->SetRadius(4);
        bar->SetButtonSize(70, 30);
        bar->SetIndent(10);
        TStyledButton* home = bar->AddButton("BtnHome", "Home");
        bar->AddButton("BtnConfig", "Config");
        bar->AddButton("BtnDonate", "Donate")->hide();
        bar->SetPressed(home);
        QObject::connect(bar->Buttons()[1], &QAbstractButton::clicked, bar,
                         [bar] { bar->SetPressed(bar->Buttons()[1]); });
        QObject::connect(home, &QAbstractButton::clicked, bar, [bar, home] { bar->SetPressed(home); });

        auto* disabledBar = new TStyledToolbar(&window);
        disabledBar->setGeometry(10, 50, 289, 30);
        disabledBar->SetStyle("Morvane", "Primary", "Header");
        disabledBar->SetRadius(4);
        disabledBar->AddButton("Off", "Disabled")->setEnabled(false);
        TStyledButton* hotHeader = disabledBar->AddButton("Hot", "Hot");

        const char* states[] = {"Normal", "Pressed", "Selected", "Hot", "Disabled"};
        QList<TStyledButton*> outline, normal;
        for (int i = 0; i < 5; ++i) {
            AddLabel(&window, states[i], 10, 100 + i * 45 + 8);
            outline.append(AddButton(&window, "Outline", "Convert to JPG", 90, 100 + i * 45));
            normal.append(AddButton(&window, "Normal", "Convert to PNG", 250, 100 + i * 45));
        }
        for (auto* list : {&outline, &normal}) {
            (*list)[1]->SetShownPressed(true);
            (*list)[4]->setEnabled(false);
        }

        window.show();
        window.activateWindow();
        // States that need the pointer or the focus are set once the window is up.
        QTimer::singleShot(300, &window, [&] {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(outline[3], &enter);
            QApplication::sendEvent(normal[3], &enter);
            QApplication::sendEvent(hotHeader, &enter);
            outline[2]->setFocus();
        });

        QString grab;
        int seconds = 0;
        QWidget other;
        other.setWindowTitle("Other");
        other.setGeometry(450, 100, 200, 100);
        for (int i = 1; i < argc; ++i) {
            if (QString(argv[i]) == "--deactivate") {
                QTimer::singleShot(1000, &other, [&other] {
                    other.show();
                    other.activateWindow();
                });
            }
        }
        for (int i = 1; i + 1 < argc; ++i) {
            if (QString(argv[i]) == "--grab") grab = argv[i + 1];
            if (QString(argv[i]) == "--seconds") seconds = QString(argv[i + 1]).toInt();
        }
        if (!grab.isEmpty()) {
            QTimer::singleShot(600, &window, [&] {
                const bool ok = window.grab().save(grab);
                std::printf("%s %s\n", ok ? "saved" : "could not save", qPrintable(grab));
                app.quit();
            });
        }
        if (seconds > 0) QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
        status = app.exec();
    }
    UnregisterMorvaneButtonStyles();
    return status;
}
