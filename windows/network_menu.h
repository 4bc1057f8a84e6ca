#pragma once

#include "discovery/local_subnets.h"
#include "windows/network_names.h"

#include <windows.h>

#include <string>

namespace windows {

/// Lists this computer's networks in a menu below `entry`, each with its name in `names` if
/// it has one; the one chosen goes into the entry.
void showNetworkMenu(HWND entry, const NetworkNames& names);

/// One network's line in the list, as plain text: "192.168.1   HomeNet · Wi-Fi (Wi-Fi 2)",
/// or without a name "192.168.1   Wi-Fi (Wi-Fi 2)". A name or adapter name longer than
/// `longestName` is cut in the middle; the list shows a named line whole in a tooltip.
std::wstring networkLine(const discovery::LocalSubnet& subnet, const std::wstring& name = {},
                         std::size_t longestName = 48);

/// A line as a menu item's text, where & would mark a mnemonic.
std::wstring menuItemText(const std::wstring& line);

/// A name from outside (an adapter's or a network's, chosen by whoever set it up, or by
/// anyone within radio range of a Wi-Fi network) as it was written: what would break the
/// line or turn the text around shows as U+FFFD, and right-to-left text is isolated.
std::wstring plainText(const std::wstring& name);

/// `text` cut short by taking its middle out, which an ellipsis stands for, when it is
/// longer than `longest` characters; whole when it is not.
std::wstring shortenedInTheMiddle(const std::wstring& text, std::size_t longest);

} // namespace windows
