#include "tests/app/WindowFixture.h"

#include <QCoreApplication>
#include <QToolButton>

#include "appearance/MorvaneButtonStyles.h"
#include "i18n/Translate.h"
#include "tests/app/WindowParts.h"

namespace ornifex::test {

void WindowTest::SetUpTestSuite() {
    static TempDir config;
    static ScopedEnv configHome("XDG_CONFIG_HOME", config.str());
    // Nothing listens there: the start-up request fails at once and the window does not care.
    static ScopedEnv service("ORNIFEX_SERVICE_URL", "https://127.0.0.1:9/api.init.php");
    static const bool started = [] {
        LoadTranslateResource();
        RegisterMorvaneButtonStyles();
        return true;
    }();
    (void)started;
}

void WindowTest::SetUp() {
    QSettings settings(QStringLiteral("Morvane"), QStringLiteral("Ornifex"));
    settings.clear();
    settings.sync();
    TranslateComponent(nullptr, QStringLiteral("en"));
}

void WindowTest::TearDown() { FWindow.reset(); }

TMainWindow& WindowTest::MakeWindow(const QStringList& arguments) {
    FWindow.reset();
    std::vector<std::string> args;
    for (const QString& argument : arguments) args.push_back(argument.toStdString());
    FWindow = std::make_unique<TMainWindow>(args);
    FWindow->setQuestionAsker([](const QString& text, const QString&) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    });
    FWindow->show();
    // The layouts settle as the window's first events are served; only those, so that nothing of a
    // batch the window started moves on meanwhile.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return *FWindow;
}

void WindowTest::ChooseFolder(TMainWindow& window, const QString& folder) {
    window.setFolderChooser([folder](QString& path, const QString&, const QString&) {
        path = folder;
        return true;
    });
    WindowParts(window).folderButton->click();
    window.setFolderChooser(nullptr);
}

QString WindowTest::Cell(TMainWindow& window, int row, int column) {
    return window.fileModel()->index(row, column).data().toString();
}

QStringList WindowTest::Column(TMainWindow& window, int column) {
    QStringList cells;
    for (int row = 0; row < window.fileModel()->rowCount(); ++row) cells << Cell(window, row, column);
    return cells;
}

QVariant WindowTest::Stored(const QString& name) {
    QSettings settings(QStringLiteral("Morvane"), QStringLiteral("Ornifex"));
    settings.setFallbacksEnabled(false);
    return settings.value(name);
}

void WindowTest::Store(const QString& name, const QVariant& value) {
    QSettings settings(QStringLiteral("Morvane"), QStringLiteral("Ornifex"));
    settings.setValue(name, value);
    settings.sync();
}

}  // namespace ornifex::test
