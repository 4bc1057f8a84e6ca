#include "discovery/hardware_address.h"

#include <algorithm>
#include <optional>

namespace discovery {

std::string hardwareAddressOf(const asio::ip::address_v4& address,
                              std::chrono::steady_clock::time_point inTableSince) {
    if (address.is_loopback()) // never in the table, which need not be read for it
        return {};
    thread_local NeighbourTable table;
    thread_local std::optional<std::chrono::steady_clock::time_point> readAt;
    if (!readAt || *readAt <= inTableSince) {
        readAt = std::chrono::steady_clock::now();
        table = readNeighbourTable();
    }
    auto found = table.find(address);
    return found == table.end() ? std::string() : found->second;
}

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
