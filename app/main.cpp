#include <QApplication>

#include "app/MainWindow.h"
#include "appearance/MorvaneButtonStyles.h"
#include "i18n/Translate.h"

int main(int argc, char** argv) {
    // The catalogue and the button family come first: the window is translated and styled as it is built.
    ornifex::LoadTranslateResource();
    ornifex::RegisterMorvaneButtonStyles();
    int status = 0;
    {
        QApplication app(argc, argv);
        ornifex::TFrmOrnifex window(QApplication::arguments());
        window.show();
        status = QApplication::exec();
    }
    ornifex::UnregisterMorvaneButtonStyles();
    return status;
}
