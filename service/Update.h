#pragma once
// The start-up request to the maker's service, the update prompt and the notice bar.
#include <QString>
#include <functional>

class QWidget;

namespace ornifex {

using UpdateCallback = std::function<void(bool accepted, const QString& reply)>;

// The window that the notice bar and the prompt belong to (the application's main window).
void SetUpdateMainWindow(QWidget* window);

// The configured endpoint: the build setting, overridden by $ORNIFEX_SERVICE_URL.
QString ServiceURL();

// Returns at once; proc runs later on the window thread.
void CheckUpdate(const QString& serviceUrl, UpdateCallback proc, int dialogOffset);

// Ends a running check or hold request promptly; called when the window closes.
void ShutdownUpdateService();

// The program's version written with pattern ("%d.%d.%d").
QString FileVersionText(const QString& pattern);

}  // namespace ornifex
