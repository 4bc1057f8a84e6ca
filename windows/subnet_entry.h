#pragma once

#include <windows.h>

#include <string>

namespace windows {

/// Sent by the entry to its parent: Enter was pressed in it.
inline constexpr UINT scanRequested = WM_APP + 1;
/// Sent by the entry to its parent: Down asks for the list of this computer's networks.
inline constexpr UINT networksRequested = WM_APP + 2;

/// The subnet prefix entry, an edit control. It never refuses a keystroke: it marks its
/// text instead, with a check mark at its end while the text is a valid prefix and, while
/// it is not and the entry lacks the focus, an error mark and a border in the error colour.
/// Its parent passes on EN_CHANGE by calling showValidity.
HWND createSubnetEntry(HWND parent, int id, const wchar_t* text);

/// Shows whether the entry's text is a valid prefix; gives that.
bool showValidity(HWND entry);

/// Says, in a balloon at the entry, why "Scan Subnet" refused its text.
void showRefusal(HWND entry);

/// The entry's text, in UTF-8, as the engine takes a prefix.
std::string entryText(HWND entry);

/// Whether the entry shows its error look now: the mark and the border.
bool showsError(HWND entry);

} // namespace windows
