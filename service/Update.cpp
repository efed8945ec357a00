#include "service/Update.h"

#include <QPointer>
#include <QWidget>

#ifndef ORNIFEX_SERVICE_URL
#define ORNIFEX_SERVICE_URL "https://service.ornifex.invalid/api.init.php"
#endif

namespace ornifex {
namespace {

QPointer<QWidget> g_mainWindow;

}  // namespace

void SetUpdateMainWindow(QWidget* window) { g_mainWindow = window; }

QWidget* UpdateMainWindow() { return g_mainWindow; }

QString ServiceURL() {
    const QString fromEnvironment = qEnvironmentVariable("ORNIFEX_SERVICE_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral(ORNIFEX_SERVICE_URL) : fromEnvironment;
}

QString FileVersionText(const QString& pattern) {
#if !defined(ORNIFEX_VERSION_MAJOR) || !defined(ORNIFEX_VERSION_MINOR) || !defined(ORNIFEX_VERSION_PATCH) || \
    !defined(ORNIFEX_VERSION_TWEAK)
    Q_UNUSED(pattern);
    return QStringLiteral("0.0.0.0");  // a build without version data, whatever the pattern
#else
    // "+ 0" keeps a number that CMake leaves empty (no tweak given) from breaking the build.
    const int numbers[4] = {(ORNIFEX_VERSION_MAJOR + 0), (ORNIFEX_VERSION_MINOR + 0),
                            (ORNIFEX_VERSION_PATCH + 0), (ORNIFEX_VERSION_TWEAK + 0)};
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar kind = pattern[i + 1];
            if (kind == QLatin1Char('d') && next < 4) {
                out += QString::number(numbers[next++]);
                ++i;
                continue;
            }
            if (kind == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
#endif
}

}  // namespace ornifex
