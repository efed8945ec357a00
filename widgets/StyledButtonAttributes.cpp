#include "widgets/StyledButtonAttributes.h"

namespace ornifex {

namespace {

// Index → role, after the system colour numbers (3D faces, title bars, highlight, tool tips).
QPalette::ColorRole SystemColorRole(unsigned index) {
    switch (index) {
        case 0:
            return QPalette::Button;  // scroll bar
        case 1:
            return QPalette::Window;  // desktop background
        case 2:
            return QPalette::Highlight;  // active title bar
        case 3:
            return QPalette::Mid;  // inactive title bar
        case 4:
            return QPalette::Window;  // menu
        case 5:
            return QPalette::Base;  // window
        case 6:
            return QPalette::Shadow;  // window frame
        case 7:
            return QPalette::WindowText;  // menu text
        case 8:
            return QPalette::Text;  // window text
        case 9:
            return QPalette::HighlightedText;  // title bar text
        case 10:
            return QPalette::Window;  // active border
        case 11:
            return QPalette::Window;  // inactive border
        case 12:
            return QPalette::Dark;  // application workspace
        case 13:
            return QPalette::Highlight;  // highlight
        case 14:
            return QPalette::HighlightedText;  // highlight text
        case 15:
            return QPalette::Button;  // button face
        case 16:
            return QPalette::Dark;  // button shadow
        case 18:
            return QPalette::ButtonText;  // button text
        case 19:
            return QPalette::WindowText;  // inactive title bar text
        case 20:
            return QPalette::Light;  // button highlight
        case 21:
            return QPalette::Shadow;  // 3D dark shadow
        case 22:
            return QPalette::Midlight;  // 3D light
        case 23:
            return QPalette::ToolTipText;  // tool tip text
        case 24:
            return QPalette::ToolTipBase;  // tool tip background
        case 26:
            return QPalette::Link;  // hot-tracked item
        case 27:
            return QPalette::Highlight;  // active title bar gradient
        case 28:
            return QPalette::Mid;  // inactive title bar gradient
        case 29:
            return QPalette::Highlight;  // menu highlight
        case 30:
            return QPalette::Window;  // menu bar
        default:
            return QPalette::WindowText;
    }
}

}  // namespace

QColor ColorToQColor(TColor color, const QPalette& palette, QPalette::ColorRole defaultRole) {
    if (color == clNone) return Qt::transparent;
    if (color == clDefault) return palette.color(defaultRole);
    if ((color & 0xFF000000) == clSystemColor) {
        const unsigned index = color & 0xFF;
        if (index == (clGrayText & 0xFF)) return palette.color(QPalette::Disabled, QPalette::WindowText);
        return palette.color(SystemColorRole(index));
    }
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace ornifex
