#pragma once

#include "discovery/local_subnets.h"
#include "windows/network_names.h"

#include <windows.h>

#include <string>

namespace windows {

/// Lists this computer's networks in a menu below `entry`, each with its name in `names` if
/// it has one; the one chosen goes into the entry.
void showNetworkMenu(HWND entry, const NetworkNames& names);

/// One network's line in the list, as in "192.168.1   HomeNet · Wi-Fi (Wi-Fi 2)", or without
/// a name "192.168.1   Wi-Fi (Wi-Fi 2)"; the names are shown as plain text.
std::wstring networkLine(const discovery::LocalSubnet& subnet, const std::wstring& name = {});

/// A name from outside (an adapter's or a network's, chosen by whoever set it up, or by
/// anyone within radio range of a Wi-Fi network) as a menu shows it as
/// written: & stands for itself; what would break the line, end the menu item's text or
/// turn the text around shows as U+FFFD; right-to-left text is isolated, and a very long
/// name is cut in the middle.
std::wstring plainMenuText(const std::wstring& name);

} // namespace windows
