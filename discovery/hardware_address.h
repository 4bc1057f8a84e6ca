#pragma once

#include <asio/ip/address_v4.hpp>

#include <chrono>
#include <map>
#include <span>
#include <string>

namespace discovery {

/// The usable entries of this computer's IPv4 neighbour table: for each address, the
/// hardware (MAC) address it was last seen at, written as on a device's label. A host
/// behind a router has no entry (the table holds the router's, under the router's
/// address), nor has a host on loopback.
using NeighbourTable = std::map<asio::ip::address_v4, std::string>;

/// Reads the table now. Sends nothing, waits for nothing and needs no privileges; one file
/// for each system.
NeighbourTable readNeighbourTable();

/// The hardware address of `address`, or empty, from a reading of the table made after
/// `inTableSince`, when the host's entry was there (a probe's connection to it was made).
/// One reading serves every host that was in the table before it: under Wine a reading
/// takes milliseconds. A host on loopback needs none. Each thread keeps its own.
std::string hardwareAddressOf(const asio::ip::address_v4& address,
                              std::chrono::steady_clock::time_point inTableSince);

/// `bytes` as on a device's label: capitals, a colon between bytes; empty for none or for
/// all zeros, which no device has.
std::string labelForm(std::span<const unsigned char> bytes);

} // namespace discovery
