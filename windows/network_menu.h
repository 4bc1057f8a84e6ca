#pragma once

#include "windows/network_names.h"

#include <windows.h>

#include <string>

namespace windows {

/// Lists this computer's networks in a menu below `entry`, each with its name in `names` if
/// it has one; the one chosen goes into the entry.
void showNetworkMenu(HWND entry, const NetworkNames& names);

/// A line as a menu item's text, where & would mark a mnemonic.
std::wstring menuItemText(const std::wstring& line);

} // namespace windows
