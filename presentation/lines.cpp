#include "presentation/lines.h"

#include "discovery/subnet.h"
#include "discovery/sweep.h"
#include "presentation/words.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace presentation {
namespace {

constexpr char32_t replacement = 0xfffd;

// The code points of UTF-8 `text`; each byte that does not begin a whole, shortest,
// valid sequence is one U+FFFD.
std::vector<char32_t> decoded(std::string_view text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xc2 && lead < 0xe0 ? 2
                             : lead >= 0xe0 && lead < 0xf0 ? 3
                             : lead >= 0xf0 && lead < 0xf5 ? 4
                                                           : 0;
        char32_t point = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            if ((next & 0xc0) != 0x80) {
                length = 0;
                break;
            }
            point = point << 6 | (next & 0x3f);
        }
        constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (length == 0 || point < shortest[length] || point > 0x10ffff ||
            (point >= 0xd800 && point <= 0xdfff)) {
            points.push_back(replacement);
            ++i;
        } else {
            points.push_back(point);
            i += length;
        }
    }
    return points;
}

void append(std::string& text, char32_t point) {
    if (point < 0x80) {
        text += static_cast<char>(point);
        return;
    }
    int continuations = point < 0x800 ? 1 : point < 0x10000 ? 2 : 3;
    text += static_cast<char>(((0xff00 >> (continuations + 1)) & 0xff) |
                              (point >> (6 * continuations)));
    for (int k = continuations - 1; k >= 0; --k)
        text += static_cast<char>(0x80 | ((point >> (6 * k)) & 0x3f));
}

// By code point, not by what a toolkit's enum puts in a range.
bool breaksLine(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

bool turnsText(char32_t c) {
    return (c >= 0x202a && c <= 0x202e) ||            // embeddings, overrides and their end
           (c >= 0x2066 && c <= 0x2069) ||            // isolates and their end
           c == 0x200e || c == 0x200f || c == 0x061c; // marks
}

// The blocks of the scripts written right to left: Hebrew, Arabic, Syriac, Thaana, N'Ko,
// Samaritan, Mandaic and their forms and supplements, and those beyond 16 bits.
bool rightToLeft(char32_t c) {
    return (c >= 0x0590 && c <= 0x08ff) || (c >= 0xfb1d && c <= 0xfdff) ||
           (c >= 0xfe70 && c <= 0xfefc) || (c >= 0x10800 && c <= 0x10fff) ||
           (c >= 0x1e800 && c <= 0x1efff);
}

std::string encoded(const std::vector<char32_t>& points, std::size_t from, std::size_t to) {
    std::string text;
    for (auto i = from; i < to; ++i)
        append(text, points[i]);
    return text;
}

// The address a device line opens: every octet read as decimal.
std::string deviceAddress(const std::string& ip) {
    auto address = discovery::parseHostAddress(ip);
    return address ? address->to_string() : ip;
}

} // namespace

std::string plainText(std::string_view text) {
    std::string shown;
    bool isolate = false;
    for (auto c : decoded(text)) {
        isolate = isolate || rightToLeft(c);
        append(shown, breaksLine(c) || turnsText(c) ? replacement : c);
    }
    return isolate ? "\u2068" + shown + "\u2069" : shown;
}

std::string shortenedInTheMiddle(std::string_view text, std::size_t longest) {
    auto points = decoded(text);
    if (points.size() <= longest)
        return std::string(text);
    // Halves as long as each other, and with the ellipsis never longer than `longest`.
    auto half = longest > 0 ? (longest - 1) / 2 : 0;
    return encoded(points, 0, half) + "\u2026" +
           encoded(points, points.size() - half, points.size());
}

std::string_view shortHostName(std::string_view name) {
    constexpr std::string_view local = ".local";
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 'a' - 'A') : c; };
    if (name.size() > local.size() &&
        std::ranges::equal(name.substr(name.size() - local.size()), local, {}, lower))
        name.remove_suffix(local.size());
    return name;
}

std::string deviceUrl(const std::string& ip) {
    return "http://" + deviceAddress(ip);
}

DeviceLine deviceLine(const discovery::ScanResult& device) {
    auto address = deviceAddress(device.IP);
    // The same in every language: an address and a model name.
    return {arg("[+] %1 - %2", {device.IP, device.Name}), address, "http://" + address,
            device.HardwareAddress};
}

std::string shownName(const DeviceLine& line) {
    return plainText(shortenedInTheMiddle(shortHostName(line.hostName), longestShownName));
}

Heard heardOf(const DeviceLine& line) {
    std::string description;
    if (!line.hardwareAddress.empty())
        //: What a screen reader says of a found device's hardware (MAC) address, as in
        //: "Hardware address 3C:71:BF:12:34:56".
        description = arg(translate("ResultLine", "Hardware address %1"), {line.hardwareAddress});
    if (!line.hostName.empty()) {
        if (!description.empty())
            description += '\n';
        //: A found device's name on its network, as in "Name kitchen-sensor.local".
        description += arg(translate("ResultLine", "Name %1"), {plainText(line.hostName)});
    }
    return {line.text, description};
}

std::string toolTip(const DeviceLine& line) {
    auto description = heardOf(line).description;
    return description.empty() ? line.url : line.url + "\n" + description;
}

std::string statusText(const discovery::ScanResult& status) {
    if (status.Msg == discovery::scanCompleteMessage)
        //: The last line of a scan, once every address has been tried.
        return translate("ResultLine", "Scan complete.");
    return status.Msg;
}

std::string kindName(discovery::LinkKind kind) {
    switch (kind) {
    case discovery::LinkKind::Ethernet:
        //: A kind of network connection: a wired one.
        return translate("NetworkLine", "Ethernet");
    case discovery::LinkKind::WiFi:
        //: A kind of network connection: a wireless one.
        return translate("NetworkLine", "Wi-Fi");
    case discovery::LinkKind::VPN:
        //: A kind of network connection: a virtual private network.
        return translate("NetworkLine", "VPN");
    case discovery::LinkKind::Bridge:
        //: A kind of network connection: a network bridge (virtual machines, containers).
        return translate("NetworkLine", "Bridge");
    case discovery::LinkKind::Virtual:
        //: A kind of network connection: a virtual network interface.
        return translate("NetworkLine", "Virtual");
    case discovery::LinkKind::Other:
        break;
    }
    //: A kind of network connection: any other.
    return translate("NetworkLine", "Other");
}

std::string networkLine(const discovery::LocalSubnet& subnet, std::string_view name,
                        std::size_t longestName) {
    auto shown = [longestName](std::string_view text) {
        return plainText(shortenedInTheMiddle(text, longestName));
    };
    auto interface = shown(subnet.Interface);
    if (name.empty())
        //: One network in the list: its prefix, its kind and its interface, as in
        //: "192.168.1   Wi-Fi (wlp2s0)".
        return arg(translate("NetworkLine", "%1   %2 (%3)"),
                   {subnet.Prefix, kindName(subnet.Kind), interface});
    //: One network in the list: its prefix, the name the desktop shows for it (chosen by
    //: the user, or a Wi-Fi network's own name), its kind and its interface, as in
    //: "192.168.1   HomeNet · Wi-Fi (wlp2s0)".
    return arg(translate("NetworkLine", "%1   %2 · %3 (%4)"),
               {subnet.Prefix, shown(name), kindName(subnet.Kind), interface});
}

} // namespace presentation
