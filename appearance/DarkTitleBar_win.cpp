#include <windows.h>

#include <QWidget>
#include <cstdint>

#include "appearance/DarkTitleBar.h"

namespace ornifex {

namespace {

using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// Loaded on first use from the system folder only, so a planted DLL beside the program is never taken.
DwmSetWindowAttributeFn DwmSetWindowAttributeEntry() {
    static const DwmSetWindowAttributeFn entry = []() -> DwmSetWindowAttributeFn {
        HMODULE dwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!dwm) return nullptr;
        // Through the generic function type, which compilers accept between unrelated signatures.
        return reinterpret_cast<DwmSetWindowAttributeFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(dwm, "DwmSetWindowAttribute")));
    }();
    return entry;
}

}  // namespace

void RequestDarkTitleBar(QWidget* window) {
    if (!window || !window->internalWinId()) return;
    const DwmSetWindowAttributeFn set = DwmSetWindowAttributeEntry();
    if (!set) return;
    constexpr DWORD kUseImmersiveDarkMode = 20;
    const std::int32_t enabled = -1;
    // Older systems refuse the attribute; the frame then keeps its default look.
    set(reinterpret_cast<HWND>(window->internalWinId()), kUseImmersiveDarkMode, &enabled, sizeof enabled);
}

}  // namespace ornifex
