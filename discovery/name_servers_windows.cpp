#include "discovery/host_name.h"
#include "discovery/name_servers.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which they need.
#include <iphlpapi.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace discovery {
namespace {

// What Windows lists for an adapter whose IPv6 has no DNS server: the site-local addresses
// of RFC 3879's withdrawn scheme, which nothing answers on a home network; each would take
// a turn from the servers that do.
bool isPlaceholder(const asio::ip::udp::endpoint& server) {
    if (!server.address().is_v6())
        return false;
    auto bytes = server.address().to_v6().to_bytes(); // whatever its scope
    return std::ranges::any_of(std::array{"fec0:0:0:ffff::1", "fec0:0:0:ffff::2", "fec0:0:0:ffff::3"},
                               [&](const char* placeholder) {
                                   return asio::ip::make_address_v6(placeholder).to_bytes() == bytes;
                               });
}

std::optional<asio::ip::udp::endpoint> endpointOf(const SOCKET_ADDRESS& address) {
    if (address.lpSockaddr->sa_family == AF_INET) {
        auto* v4 = reinterpret_cast<const sockaddr_in*>(address.lpSockaddr);
        // address_v4 takes its number in host byte order, hence ntohl; the IPv6 bytes below are
        // copied as they are.
        return asio::ip::udp::endpoint(asio::ip::address_v4(ntohl(v4->sin_addr.s_addr)), dnsPort);
    }
    if (address.lpSockaddr->sa_family == AF_INET6) {
        auto* v6 = reinterpret_cast<const sockaddr_in6*>(address.lpSockaddr);
        asio::ip::address_v6::bytes_type bytes;
        std::copy_n(v6->sin6_addr.s6_addr, bytes.size(), bytes.begin());
        // The scope ID names the interface, without which a link-local server (fe80::...) could
        // not be reached.
        return asio::ip::udp::endpoint(asio::ip::address_v6(bytes, v6->sin6_scope_id), dnsPort);
    }
    return std::nullopt;
}

} // namespace

// The DNS servers of every adapter that is up, each once, as Windows' resolver asks them,
// but for the placeholders.
std::vector<asio::ip::udp::endpoint> systemNameServers() {
    constexpr ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                            GAA_FLAG_SKIP_UNICAST | GAA_FLAG_SKIP_FRIENDLY_NAME;
    ULONG size = 16 * 1024;
    std::unique_ptr<char[]> table;
    ULONG error = ERROR_BUFFER_OVERFLOW;
    // The table may grow between two calls.
    for (int attempt = 0; attempt < 4 && error == ERROR_BUFFER_OVERFLOW; ++attempt) {
        table = std::make_unique<char[]>(size);
        error = GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
                                     reinterpret_cast<IP_ADAPTER_ADDRESSES*>(table.get()), &size);
    }
    std::vector<asio::ip::udp::endpoint> servers;
    if (error != NO_ERROR)
        return servers;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(table.get()); adapter;
         adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp)
            continue;
        for (auto* server = adapter->FirstDnsServerAddress; server; server = server->Next) {
            auto endpoint = endpointOf(server->Address);
            if (endpoint && !isPlaceholder(*endpoint) &&
                std::ranges::find(servers, *endpoint) == servers.end())
                servers.push_back(*endpoint);
        }
    }
    return servers;
}

} // namespace discovery
