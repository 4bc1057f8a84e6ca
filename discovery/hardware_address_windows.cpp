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

NeighbourTable readNeighbourTable() {
    // The whole table, as GetIpNetEntry2 would need each entry's interface (and Wine 8 has
    // only a stub of it, which ends the program).
    NeighbourTable table;
    MIB_IPNET_TABLE2* rows = nullptr;
    if (GetIpNetTable2(AF_INET, &rows) != NO_ERROR)
        return table;
    for (ULONG i = 0; i < rows->NumEntries; ++i) {
        const auto& row = rows->Table[i];
        asio::ip::address_v4::bytes_type address;
        std::memcpy(address.data(), &row.Address.Ipv4.sin_addr, address.size());
        auto written = labelForm({row.PhysicalAddress, row.PhysicalAddressLength});
        if (usable(row.State) && !written.empty())
            table.emplace(asio::ip::address_v4(address), std::move(written));
    }
    FreeMibTable(rows);
    return table;
}

} // namespace discovery
