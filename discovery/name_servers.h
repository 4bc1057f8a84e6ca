#pragma once

#include <asio/ip/udp.hpp>

#include <string_view>
#include <vector>

namespace discovery {

inline constexpr unsigned short dnsPort = 53;

/// The DNS servers a resolv.conf names, in its order, on port 53: its "nameserver" lines,
/// IPv6 addresses with their zone ("fe80::1%eth0") too; at most three, as the resolver
/// takes.
std::vector<asio::ip::udp::endpoint> nameServersIn(std::string_view resolvConf);

} // namespace discovery
