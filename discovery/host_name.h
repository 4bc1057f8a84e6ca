#pragma once

#include <asio/awaitable.hpp>
#include <asio/ip/address_v4.hpp>
#include <asio/ip/udp.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace discovery {

inline constexpr std::uint16_t multicastDnsPort = 5353;

/// Where a device's name is asked: the device's own mDNS responder, on `mdnsPort`, and the
/// DNS servers.
struct NameSources {
    std::uint16_t mdnsPort = multicastDnsPort;
    std::vector<asio::ip::udp::endpoint> dnsServers;
};

/// The sources this computer has now: each device's mDNS port and this computer's own DNS
/// servers (systemNameServers).
NameSources systemNameSources();

/// This computer's DNS servers, as its resolver is configured now: /etc/resolv.conf's on
/// Linux, the network adapters' on Windows. One file for each system.
std::vector<asio::ip::udp::endpoint> systemNameServers();

/// The name of the host at `address`, or empty when none is found within 1.5 s. First
/// the host's own: one reverse query sent by unicast to its mDNS port from an ordinary port
/// (RFC 6762, 5.1), asked again after 500 ms, and answered from whatever address within a
/// second. Then, beside it from the start and taken only when mDNS gave none, DNS's: the
/// same query to the DNS servers in turn, whatever their address family, one every
/// 500 ms, answered by one of them within 1.5 s. An answer counts only with the query's ID
/// and question; anything else that arrives is ignored. Every lookup of the io_context
/// shares its sockets (NameQueries).
asio::awaitable<std::string> findHostName(asio::ip::address_v4 address, NameSources sources);

} // namespace discovery
