#pragma once
// Asks the window manager for a dark title bar. Window thread only.

class QWidget;

namespace ornifex {

// Acts only when window already has a native window; the answer, if any, is ignored. Where the
// platform has no such request (offscreen, Wayland without a decoration hint) it does nothing.
void RequestDarkTitleBar(QWidget* window);

}  // namespace ornifex
