#pragma once

#include "discovery/local_subnets.h"

#include <windows.h>

#include <string>

namespace windows {

/// Lists this computer's networks in a menu below `entry`; the one chosen goes into it.
void showNetworkMenu(HWND entry);

/// One network's line in the list, as in "192.168.1   Wi-Fi (Wi-Fi 2)", with the adapter's
/// name shown as plain text.
std::wstring networkLine(const discovery::LocalSubnet& subnet);

/// A name from outside (an adapter's, chosen by whoever set it up) as a menu shows it as
/// written: & stands for itself; what would break the line, end the menu item's text or
/// turn the text around shows as U+FFFD; right-to-left text is isolated, and a very long
/// name is cut in the middle.
std::wstring plainMenuText(const std::wstring& name);

} // namespace windows
