#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Ornifex"));
    window.resize(429, 483);
    window.show();
    return app.exec();
}
