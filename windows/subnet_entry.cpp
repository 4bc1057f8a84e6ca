/*
 * Turns a plain edit control into one that judges its own text and paints the verdict over itself.
 * createSubnetEntry allocates one EntryState and stores the same pointer twice: in the window's
 * user data, for the functions that get only a handle, and with entryProc, which paints from it
 * and frees it with the window. showValidity alone changes that state, at creation, on focus
 * changes and whenever the parent calls it; it then invalidates the control, and the paint
 * messages that follow draw the mark and the border.
 */
#include "windows/subnet_entry.h"

#include "discovery/subnet.h"
#include "windows/accessibility.h"
#include "windows/dialog_keys.h"
#include "windows/system_colours.h"
#include "windows/translations.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace windows {
namespace {

// Windows knows a subclass by procedure and id together, so setting and removing it must name the
// same pair.
constexpr UINT_PTR entrySubclassId = 1;
// In High Contrast, the user's colours: text for the mark, selection for the border.
COLORREF errorColour() {
    return colourFor(RGB(0xc6, 0x28, 0x28), COLOR_HIGHLIGHT);
}
COLORREF validColour() {
    return colourFor(RGB(0x2e, 0x7d, 0x32), COLOR_WINDOWTEXT);
}

std::wstring invalidText() {
    return translate("SubnetEntry", "Invalid format. Use 3 octets (e.g., 192.168.1)");
}

// The two flags are never both true. Both false means invalid text in a focused entry, for which
// nothing is drawn.
struct EntryState {
    bool valid = false;
    bool showError = false;
};

// Kept in the control's user data, which the edit control leaves to its owner.
EntryState& stateOf(HWND entry) {
    // Holds only for a handle from createSubnetEntry, and only until WM_NCDESTROY deletes the
    // state.
    return *reinterpret_cast<EntryState*>(GetWindowLongPtrW(entry, GWLP_USERDATA));
}

// The mark's square at the entry's trailing end, in the margin kept free for it.
RECT markRect(HWND entry) {
    RECT client;
    GetClientRect(entry, &client);
    // 16 pixels at 96 dpi, but no taller than the client area. At 144 dpi in a client area of 200
    // by 30: side 24, top 3, inset 3, so the mark spans 173 to 197 across and 3 to 27 down.
    int side = std::min<int>(client.bottom - client.top, MulDiv(16, GetDpiForWindow(entry), 96));
    int top = (client.bottom - side) / 2;
    int inset = MulDiv(2, GetDpiForWindow(entry), 96);
    return {client.right - side - inset, top, client.right - inset, top + side};
}

void drawMark(HWND entry, const EntryState& state) {
    if (!state.valid && !state.showError)
        return;
    auto mark = markRect(entry);
    int side = mark.right - mark.left;
    // GetDC, not BeginPaint: the edit control has already validated its update region, so
    // BeginPaint would clip the drawing away.
    HDC dc = GetDC(entry);
    if (state.valid) {
        auto point = [&](double x, double y) {
            return POINT{mark.left + static_cast<LONG>(x * side),
                         mark.top + static_cast<LONG>(y * side)};
        };
        // Fractions of the side, cut to whole pixels: a side of 16 gives (2,8), (6,12) and (13,4).
        POINT tick[] = {point(0.18, 0.52), point(0.42, 0.76), point(0.84, 0.28)};
        HPEN pen = CreatePen(PS_SOLID, std::max(2, side / 7), validColour());
        auto* old = SelectObject(dc, pen);
        Polyline(dc, tick, 3);
        // A pen still selected into a device context cannot be deleted, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(pen);
    } else {
        // The system's error icon, scaled down from the next larger size it has.
        HICON icon = nullptr;
        if (SUCCEEDED(LoadIconWithScaleDown(nullptr, IDI_ERROR, side, side, &icon))) {
            DrawIconEx(dc, mark.left, mark.top, icon, side, side, 0, nullptr, DI_NORMAL);
            DestroyIcon(icon);
        }
    }
    ReleaseDC(entry, dc);
}

void drawErrorBorder(HWND entry) {
    RECT frame;
    GetWindowRect(entry, &frame);
    // A window DC has its origin at the window's own corner, so the screen rectangle is moved to
    // 0,0.
    OffsetRect(&frame, -frame.left, -frame.top);
    HDC dc = GetWindowDC(entry);
    HBRUSH brush = CreateSolidBrush(errorColour());
    int width = std::max(1, GetSystemMetricsForDpi(SM_CXEDGE, GetDpiForWindow(entry)));
    for (int i = 0; i < width; ++i) {
        // FrameRect draws a frame one unit thick, so a thicker border is made of nested frames,
        // each a pixel further in.
        FrameRect(dc, &frame, brush);
        InflateRect(&frame, -1, -1);
    }
    DeleteObject(brush);
    ReleaseDC(entry, dc);
}

void keepMarginForMark(HWND entry) {
    auto mark = markRect(entry);
    RECT client;
    GetClientRect(entry, &client);
    // The right margin travels in the high word; EC_RIGHTMARGIN leaves the left one alone. At 96
    // dpi with a full-size mark it is 16 + 2 + 2 = 20 pixels.
    SendMessageW(entry, EM_SETMARGINS, EC_RIGHTMARGIN,
                 MAKELPARAM(0, client.right - mark.left + MulDiv(2, GetDpiForWindow(entry), 96)));
}

LRESULT CALLBACK entryProc(HWND entry, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR stateData) {
    auto& state = *reinterpret_cast<EntryState*>(stateData);
    switch (message) {
    case WM_GETDLGCODE:
        // Enter in the entry asks for a scan.
        if (isEnterPressed(lParam))
            return DLGC_WANTALLKEYS;
        break;
    case WM_KEYDOWN: {
        // GetKeyState is negative while a key is down. Down with Ctrl or Shift held stays with the
        // edit control.
        bool plain = GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0;
        if (wParam == VK_RETURN) {
            SendMessageW(GetParent(entry), scanRequested, 0, reinterpret_cast<LPARAM>(entry));
            return 0;
        }
        if (wParam == VK_DOWN && plain) {
            SendMessageW(GetParent(entry), networksRequested, 0, reinterpret_cast<LPARAM>(entry));
            return 0;
        }
        break;
    }
    case WM_SYSKEYDOWN: // Alt+Down, as in Windows' own drop-down lists
        if (wParam == VK_DOWN) {
            SendMessageW(GetParent(entry), networksRequested, 0, reinterpret_cast<LPARAM>(entry));
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == L'\r' || wParam == L'\n')
            return 0; // handled on WM_KEYDOWN; an edit control would beep
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // By WM_KILLFOCUS GetFocus no longer gives this entry, so showValidity turns the error
        // look on for bad text, and off again when the focus returns.
        auto result = DefSubclassProc(entry, message, wParam, lParam);
        showValidity(entry);
        return result;
    }
    case WM_SETFONT:
    case WM_SIZE: {
        // The mark's place depends on the client area, and the edit control may set margins of its
        // own as it takes a font, so ours are set afterwards.
        auto result = DefSubclassProc(entry, message, wParam, lParam);
        keepMarginForMark(entry);
        return result;
    }
    case WM_PAINT: {
        // The edit control paints first; drawn earlier, the mark would be covered by its
        // background.
        auto result = DefSubclassProc(entry, message, wParam, lParam);
        drawMark(entry, state);
        return result;
    }
    case WM_NCPAINT: {
        auto result = DefSubclassProc(entry, message, wParam, lParam);
        if (state.showError)
            drawErrorBorder(entry);
        return result;
    }
    case WM_DESTROY:
        clearAccessibleProperties(entry);
        break;
    case WM_NCDESTROY:
        // The window's last message. The call to DefSubclassProc below still runs, but nothing
        // touches the state once it is deleted.
        RemoveWindowSubclass(entry, entryProc, entrySubclassId);
        delete &state;
        break;
    }
    return DefSubclassProc(entry, message, wParam, lParam);
}

} // namespace

HWND createSubnetEntry(HWND parent, int id, const wchar_t* text) {
    HWND entry = CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_EDITW, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0,
        0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    auto* state = new EntryState;
    // Must come before showValidity, which finds the state through the user data.
    SetWindowLongPtrW(entry, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    SetWindowSubclass(entry, entryProc, entrySubclassId, reinterpret_cast<DWORD_PTR>(state));
    showValidity(entry);
    return entry;
}

bool showValidity(HWND entry) {
    auto& state = stateOf(entry);
    bool wasShowingError = state.showError;
    state.valid = !discovery::validateSubnet(entryText(entry));
    state.showError = !state.valid && GetFocus() != entry;
    // Not shown, but a screen reader tells what is wrong with the text.
    setAccessibleDescription(entry, state.valid ? std::wstring() : invalidText());
    // InvalidateRect reaches only the client area. The border lies outside it, so it is repainted
    // through RDW_FRAME when the error look comes or goes.
    if (state.showError != wasShowingError)
        RedrawWindow(entry, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    else
        InvalidateRect(entry, nullptr, TRUE);
    return state.valid;
}

void showRefusal(HWND entry) {
    auto title = translate("SubnetEntry", "Scan Subnet");
    auto text = invalidText();
    // The tip only points at the two strings, so both are locals that outlive the call.
    EDITBALLOONTIP tip{sizeof tip, title.c_str(), text.c_str(), TTI_ERROR};
    Edit_ShowBalloonTip(entry, &tip);
}

std::string entryText(HWND entry) {
    // One more than the length, for the terminator GetWindowTextW writes; its result leaves that
    // out, so the resize trims it. "10.0.0" takes a buffer of 7 and ends as 6; empty text ends
    // empty.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(entry)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(entry, text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}

bool showsError(HWND entry) {
    return stateOf(entry).showError;
}

} // namespace windows
