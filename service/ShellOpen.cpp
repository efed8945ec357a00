#include "service/ShellOpen.h"

#include <QDesktopServices>

namespace ornifex {
namespace {

ShellOpener& Opener() {
    static ShellOpener opener;
    return opener;
}

bool HasControlOrBlank(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F) || c.isSpace()) return true;
        if (c.category() == QChar::Other_Format) return true;  // invisible direction marks and the like
    }
    return false;
}

}  // namespace

bool IsOpenableUrl(const QString& target) {
    if (target.isEmpty() || HasControlOrBlank(target)) return false;
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return false;
    if (url.host().isEmpty()) return false;
    return !url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@'));
}

bool ShellOpen(const QString& target) {
    if (!IsOpenableUrl(target)) return false;
    const QUrl url(target, QUrl::StrictMode);
    if (Opener())
        Opener()(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

void SetShellOpener(ShellOpener opener) { Opener() = std::move(opener); }

}  // namespace ornifex
