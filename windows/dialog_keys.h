#pragma once

#include <windows.h>

namespace windows {

/// A control's WM_GETDLGCODE `lParam` (the message being asked about, or none) is Enter
/// pressed: a control that acts on Enter itself then answers DLGC_WANTALLKEYS, so that the
/// dialog manager does not take it for the default button.
inline bool isEnterPressed(LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    return message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN;
}

} // namespace windows
