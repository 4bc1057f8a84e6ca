#pragma once

#include <asio/ip/address_v4.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace discovery {

inline constexpr std::string_view fallbackSubnet = "192.168.1";
inline constexpr std::string_view invalidSubnetMessage =
    "Invalid format. Use 3 octets (e.g., 192.168.1)";

/// The first three octets of this computer's address on its default route, or
/// fallbackSubnet when there is none. Sends nothing over the network.
std::string getDefaultSubnet();

/// The text of this computer's address on its default route, if it has one. Sends nothing
/// over the network.
std::optional<std::string> defaultRouteAddress();

/// The prefix of a local address text: its first three parts when it splits at the dots
/// into exactly four, otherwise fallbackSubnet.
std::string subnetOfAddress(std::string_view localAddress);

/// No value when `s` is a valid subnet prefix (three octets of 0 to 255, leading zeros
/// allowed), otherwise invalidSubnetMessage.
std::optional<std::string> validateSubnet(const std::string& s);

/// Reads a dotted-quad host address with every octet in decimal, so 192.168.010.5 is
/// 192.168.10.5 (a C library parser would read 010 as octal or refuse it).
std::optional<asio::ip::address_v4> parseHostAddress(std::string_view ip);

} // namespace discovery
