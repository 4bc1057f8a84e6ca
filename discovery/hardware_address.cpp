#include "discovery/hardware_address.h"

#include <algorithm>

namespace discovery {

std::string labelForm(std::span<const unsigned char> bytes) {
    if (std::ranges::all_of(bytes, [](unsigned char byte) { return byte == 0; }))
        return {};
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (auto byte : bytes) {
        if (!text.empty())
            text += ':';
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}

} // namespace discovery
