#include "discovery/hardware_address.h"

#include <algorithm>

namespace discovery {

std::string NeighbourReadings::find(const NeighbourKey& key,
                                    std::chrono::steady_clock::time_point inTableSince) {
    if (!readAt || *readAt <= inTableSince) {
        // The kernel cuts a reading short when the table changes during it; a second one
        // rarely meets the same change.
        readAt.reset();
        for (int attempt = 0; attempt < 2 && !readAt; ++attempt) {
            auto startedAt = std::chrono::steady_clock::now();
            if (auto reading = read()) {
                table = std::move(*reading);
                readAt = startedAt;
            }
        }
        if (!readAt)
            return {};
    }
    auto found = table.find(key);
    return found == table.end() ? std::string() : found->second;
}

std::string hardwareAddressOf(const asio::ip::address_v4& address,
                              std::chrono::steady_clock::time_point inTableSince) {
    if (address.is_loopback()) // never in the table, which need not be read for it
        return {};
    auto link = directInterfaceOf(address);
    if (!link)
        return {};
    thread_local NeighbourReadings readings(readNeighbourTable);
    return readings.find({*link, address}, inTableSince);
}

std::string labelForm(std::span<const unsigned char> bytes) {
    if ((bytes.size() != 6 && bytes.size() != 8) ||
        std::ranges::all_of(bytes, [](unsigned char byte) { return byte == 0; }))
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
