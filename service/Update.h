#pragma once
// The start-up request to the maker's service, the update prompt and the notice bar.
// Window thread only, unless a function says otherwise.
#include <QString>
#include <chrono>
#include <functional>

class QWidget;

namespace ornifex {

using UpdateCallback = std::function<void(bool accepted, const QString& reply)>;

// The window that the notice bar and the prompt belong to (the application's main window).
void SetUpdateMainWindow(QWidget* window);
QWidget* UpdateMainWindow();

// The configured endpoint: the build setting, overridden by $ORNIFEX_SERVICE_URL. Any thread.
QString ServiceURL();

// Returns at once; proc runs later on the window thread. Stores serviceUrl as the address of
// every later request, and dialogOffset for the prompt. A check makes up to six attempts, each
// followed by a pause when it fails; the reply is then shown and handed to proc, which gets an
// empty reply when every attempt failed.
void CheckUpdate(const QString& serviceUrl, UpdateCallback proc, int dialogOffset);

// Ends a running check or hold request promptly; called when the window closes. A check that
// is stopped delivers nothing and does not call its proc. Clears the stored address.
void ShutdownUpdateService();

// The program's version written with pattern ("%d.%d.%d"): each "%d" in turn takes the major,
// minor, release and build number; "%%" gives "%". Any thread.
QString FileVersionText(const QString& pattern);

// The third argument of the last CheckUpdate.
int StoredDialogOffset();

// Sends the hold command on a thread of its own; its outcome is ignored.
void StartHoldRequest();

// The pause after a failed attempt (10 s unless changed); for tests.
void SetUpdateRetryPause(std::chrono::milliseconds pause);

}  // namespace ornifex
