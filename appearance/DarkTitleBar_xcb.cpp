#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "appearance/DarkTitleBar.h"

namespace ornifex {

#if QT_CONFIG(xcb)

namespace {

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace

void RequestDarkTitleBar(QWidget* window) {
    // GTK's theme variant hint is what X11 window managers (Mutter, KWin, Xfwm) read for a dark frame.
    if (!window || !window->internalWinId()) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t variant = InternAtom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = InternAtom(connection, "UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
    static constexpr char kDark[] = "dark";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->internalWinId()),
                        variant, utf8, 8, sizeof(kDark) - 1, kDark);
    xcb_flush(connection);
}

#else

// This Qt build has no X11 support, so there is no window to give the hint to.
void RequestDarkTitleBar(QWidget* /*window*/) {}

#endif

}  // namespace ornifex
