#pragma once

#include <asio/ip/address_v4.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace discovery {

/// An entry's place in the neighbour table: an interface, by its index, and an IPv4
/// address on it. The same address can be on several links at once (a VPN or a virtual
/// machine's network overlapping the home range, a second network card), each a host of
/// its own.
using NeighbourKey = std::pair<unsigned, asio::ip::address_v4>;

/// The usable entries of this computer's IPv4 neighbour table: for each, the hardware
/// (MAC) address it was last seen at, written as on a device's label.
using NeighbourTable = std::map<NeighbourKey, std::string>;

/// Reads the table now: nothing when the reading failed or was cut short, which no one may
/// take for an empty table. Sends nothing, waits for nothing and needs no privileges; one
/// file for each system.
std::optional<NeighbourTable> readNeighbourTable();

/// The interface this computer reaches `address` through when the host is on that link
/// itself, its own next hop; nothing when a router stands between (the table then holds
/// the router's address, not the host's), when the host is this computer, or when no
/// route leads there.
std::optional<unsigned> directInterfaceOf(const asio::ip::address_v4& address);

/// Readings of the neighbour table, each made after a host's entry was there and then
/// serving every later look-up of a host whose entry was there before it: under Wine a
/// reading takes milliseconds.
class NeighbourReadings {
public:
    using Reader = std::function<std::optional<NeighbourTable>()>;

    explicit NeighbourReadings(Reader read) : read(std::move(read)) {}

    /// The hardware address at `key`, or empty, from a reading made after `inTableSince`.
    /// A failed reading is tried once more, and otherwise serves no one.
    std::string find(const NeighbourKey& key, std::chrono::steady_clock::time_point inTableSince);

private:
    Reader read;
    NeighbourTable table;
    std::optional<std::chrono::steady_clock::time_point> readAt;
};

/// The hardware address of `address`, or empty: from the neighbour table's entry on the
/// interface this computer reaches it through, when the host is on that link itself, in a
/// reading made after `inTableSince`, when its entry was there (a probe's connection to it
/// was made). A host on loopback needs no look-up. Each thread keeps its own readings.
std::string hardwareAddressOf(const asio::ip::address_v4& address,
                              std::chrono::steady_clock::time_point inTableSince);

/// `bytes` as on a device's label: capitals, a colon between bytes. Empty for all zeros,
/// which no device has, and for any length but 6 or 8 bytes (EUI-48 and EUI-64), the
/// only ones a device's label carries.
std::string labelForm(std::span<const unsigned char> bytes);

} // namespace discovery
