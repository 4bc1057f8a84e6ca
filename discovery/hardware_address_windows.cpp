#include "discovery/hardware_address.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which they need.
#include <iphlpapi.h>
#include <netioapi.h>

#include <cstring>

namespace discovery {
namespace {

// Entries whose hardware address is known and still held to be right.
bool usable(NL_NEIGHBOR_STATE state) {
    return state == NlnsReachable || state == NlnsStale || state == NlnsDelay ||
           state == NlnsProbe || state == NlnsPermanent;
}

} // namespace

std::optional<NeighbourTable> readNeighbourTable() {
    // The whole table, as GetIpNetEntry2 would need each entry's interface (and Wine 8 has
    // only a stub of it, which ends the program).
    MIB_IPNET_TABLE2* rows = nullptr;
    if (GetIpNetTable2(AF_INET, &rows) != NO_ERROR)
        return std::nullopt;
    NeighbourTable table;
    for (ULONG i = 0; i < rows->NumEntries; ++i) {
        const auto& row = rows->Table[i];
        asio::ip::address_v4::bytes_type address;
        std::memcpy(address.data(), &row.Address.Ipv4.sin_addr, address.size());
        auto written = labelForm({row.PhysicalAddress, row.PhysicalAddressLength});
        if (usable(row.State) && !written.empty())
            table.emplace(NeighbourKey{row.InterfaceIndex, asio::ip::address_v4(address)},
                          std::move(written));
    }
    FreeMibTable(rows);
    return table;
}

std::optional<unsigned> directInterfaceOf(const asio::ip::address_v4& address) {
    // GetBestRoute2 would ask the same for IPv6 too, but Wine 8 has only a stub of it
    // (ERROR_NOT_SUPPORTED), so its tests could not reach this; for IPv4 both answer this.
    MIB_IPFORWARDROW route;
    if (GetBestRoute(htonl(address.to_uint()), 0, &route) != NO_ERROR)
        return std::nullopt;
    // A direct route leads onto the host's own link; an indirect one, through a router.
    if (route.dwForwardType != MIB_IPROUTE_TYPE_DIRECT)
        return std::nullopt;
    return route.dwForwardIfIndex;
}

} // namespace discovery
