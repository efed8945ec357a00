#pragma once
// Handing a web address from the service's reply to the desktop to open. Window thread only.
#include <QString>
#include <QUrl>
#include <functional>

namespace ornifex {

// Whether target is a web address the desktop may be asked to open: it parses strictly as an
// https: or http: URL with a host and no user name or password, and holds no control
// characters or blanks. A reply can thus never name a local file, a share or a script.
bool IsOpenableUrl(const QString& target);

// Opens target in the desktop's browser when IsOpenableUrl; otherwise does nothing. The outcome
// is not reported; the result tells only whether target was handed on.
bool ShellOpen(const QString& target);

// Replaces what ShellOpen hands the address to (the desktop by default); for tests. An empty
// function restores the desktop.
using ShellOpener = std::function<void(const QUrl& url)>;
void SetShellOpener(ShellOpener opener);

}  // namespace ornifex
