#include "appearance/DarkTitleBar.h"

namespace ornifex {

// This build knows no window manager request for a dark frame.
void RequestDarkTitleBar(QWidget* /*window*/) {}

}  // namespace ornifex
