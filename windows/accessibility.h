#pragma once

#include <oleacc.h>
#include <windows.h>

#include <string>

namespace windows {

/// What a screen reader hears of a control beyond what the control tells it itself, given
/// through Windows' accessibility property service. Where the service is missing, or does
/// not keep a property (Wine's answers E_NOTIMPL to all), the control stays as it was.
/// UI thread only, with COM started on it.

/// From now on, `service` stands in for Windows' own (nullptr: Windows' own again).
void useAccessibilityService(IAccPropServices* service);

void setAccessibleName(HWND control, const std::wstring& name);
/// An empty description takes it away. `child`: one of the control's items, by its number
/// from 1 (a list view's line, say), or the control itself.
void setAccessibleDescription(HWND control, const std::wstring& description,
                              DWORD child = CHILDID_SELF);
/// One of the ROLE_SYSTEM_ roles, of the control or of its item `child`.
void setAccessibleRole(HWND control, long role, DWORD child = CHILDID_SELF);
void setMenuItemName(HMENU menu, UINT item, const std::wstring& name);
/// As it must be before the menu is destroyed.
void clearMenuItemName(HMENU menu, UINT item);
/// Takes away every property set here on `control`, or on its item `child`, as it must be
/// before it is destroyed.
void clearAccessibleProperties(HWND control, DWORD child = CHILDID_SELF);

/// Makes `region`, a static control, a polite live region: what it says is read when the
/// screen reader is idle, without interrupting it and without moving the focus.
void makeLiveRegion(HWND region);
/// Puts `text` into the live region and tells screen readers that it changed. What
/// presentation/announcements.h paces: a screen reader cuts one announcement off for the next.
void announce(HWND region, const std::wstring& text);

} // namespace windows
