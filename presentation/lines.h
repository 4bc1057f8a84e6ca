#pragma once

#include "discovery/local_subnets.h"
#include "discovery/scan_result.h"

#include <cstddef>
#include <string>
#include <string_view>

/// What both windows show of the results and of this computer's networks, and what a
/// screen reader is told of them, in UTF-8 and in the language in use (presentation/words.h):
/// each window only draws it.
namespace presentation {

/// A text chosen by someone else (a network's name, a device's) as it is shown: plainly,
/// as written. What would break the line or turn the text around shows as U+FFFD: control
/// characters, line and paragraph breaks, direction embeddings, overrides, isolates and
/// marks, and bytes that are not UTF-8. A text with right-to-left letters is then
/// isolated (U+2068 ... U+2069), so that it keeps its place in the line.
std::string plainText(std::string_view text);

/// `text` cut to at most `longest` characters (code points) by taking its middle out,
/// which an ellipsis stands for, with as many characters before it as after; whole when
/// it fits.
std::string shortenedInTheMiddle(std::string_view text, std::size_t longest);

/// The longest name a line shows; a longer one is cut in the middle.
inline constexpr std::size_t longestShownName = 32;

/// The name a device line shows: an mDNS name ("kitchen-sensor.local") without ".local",
/// any other whole.
std::string_view shortHostName(std::string_view name);

/// A device line, from its device's result, with its name once a name result fills it in.
struct DeviceLine {
    std::string text;            // "[+] 192.168.1.23 - Quendra Basic", in every language
    std::string address;         // "192.168.1.23", every octet read as decimal
    std::string url;             // "http://192.168.1.23", what the line opens
    std::string hardwareAddress; // "3C:71:BF:12:34:56", or empty when unknown
    std::string hostName = {};   // whole, as found ("kitchen-sensor.local"); empty until then
};
DeviceLine deviceLine(const discovery::ScanResult& device);

/// The page of the device at `ip`. Every octet is read as decimal, so 192.168.010.5 opens
/// 192.168.10.5, where a browser would read 010 as octal and open another host.
std::string deviceUrl(const std::string& ip);

/// The name shown beside a line: short, plain, cut in the middle when long; empty for none.
std::string shownName(const DeviceLine& line);

/// What a screen reader is told of a line: its name, the line's text, and its description,
/// the hardware address and the name, whole, where the line has them (not its URL: the
/// line says what it is, a link, itself).
struct Heard {
    std::string name;
    std::string description;
};
Heard heardOf(const DeviceLine& line);

/// A device line's tooltip: its URL, then what a screen reader hears beyond the line.
std::string toolTip(const DeviceLine& line);

/// A status line's text: "Scan complete." in the language in use, any other as it came.
std::string statusText(const discovery::ScanResult& status);

/// A network kind's name: "Wi-Fi".
std::string kindName(discovery::LinkKind kind);

/// One network's line in the list of networks: "192.168.1   HomeNet · Wi-Fi (wlp2s0)", or
/// without a name "192.168.1   Wi-Fi (wlp2s0)", the name and interface as plain text, each
/// cut in the middle when longer than `longestName`. Whole, it is what a screen reader is
/// told and what a tooltip shows.
inline constexpr std::size_t wholeNames = std::string::npos;
std::string networkLine(const discovery::LocalSubnet& subnet, std::string_view name = {},
                        std::size_t longestName = wholeNames);
/// The longest name or interface a list of networks shows that cannot shorten a line to
/// its width as it draws it.
inline constexpr std::size_t longestNetworkName = 48;

} // namespace presentation
