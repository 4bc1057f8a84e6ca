#pragma once

#include <asio/ip/address_v4.hpp>

#include <span>
#include <string>

namespace discovery {

/// The hardware (MAC) address that this computer's neighbour table holds for `address`,
/// written as on a device's label ("3C:71:BF:12:34:56"); empty when the table has no entry
/// for it in a usable state. A host behind a router has none (the table holds the
/// router's, under the router's address), nor has a host on loopback. Reads the table
/// only: sends nothing, waits for nothing and needs no privileges.
std::string hardwareAddressOf(const asio::ip::address_v4& address);

/// `bytes` as on a device's label: capitals, a colon between bytes; empty for none or for
/// all zeros, which no device has.
std::string labelForm(std::span<const unsigned char> bytes);

} // namespace discovery
