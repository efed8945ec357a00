#pragma once
// What the update service's parts share: the window they show themselves on, the configured
// address and the program's version. The client itself is UpdateServiceClient.
#include <QString>

class QWidget;

namespace ornifex {

// The window that the notice bar and the prompt belong to (the application's main window).
// Window thread only.
void SetUpdateMainWindow(QWidget* window);
QWidget* UpdateMainWindow();

// The configured endpoint: the build setting, overridden by $ORNIFEX_SERVICE_URL. Any thread.
QString ServiceURL();

// The program's version written with pattern ("%d.%d.%d"): each "%d" in turn takes the major,
// minor, release and build number; "%%" gives "%". Any thread.
QString FileVersionText(const QString& pattern);

}  // namespace ornifex
