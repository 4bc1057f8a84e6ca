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

std::string hardwareAddressOf(const asio::ip::address_v4& address) {
    // The whole table: GetIpNetEntry2, for one entry, needs its interface too (and Wine
    // 8 only has a stub of it, which ends the program).
    MIB_IPNET_TABLE2* table = nullptr;
    if (GetIpNetTable2(AF_INET, &table) != NO_ERROR)
        return {};
    auto wanted = address.to_bytes();
    std::string found;
    for (ULONG i = 0; i < table->NumEntries && found.empty(); ++i) {
        const auto& row = table->Table[i];
        if (std::memcmp(&row.Address.Ipv4.sin_addr, wanted.data(), wanted.size()) == 0 &&
            usable(row.State))
            found = labelForm({row.PhysicalAddress, row.PhysicalAddressLength});
    }
    FreeMibTable(table);
    return found;
}

} // namespace discovery
