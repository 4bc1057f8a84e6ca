/*
 * Lists the IPv4 networks of this computer's adapters on Windows. localSubnets takes one snapshot
 * from adapterTable, walks the adapters that are up and their unicast addresses, and labels each
 * with the kind linkKind derives from readFacts. inOfferOrder then sorts the list and keeps one
 * entry per prefix. If no snapshot can be had, the list is empty.
 */
#include "discovery/local_subnets.h"

#include "discovery/subnet.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which they need.
#include <iphlpapi.h>
#include <netioapi.h>

#include <memory>

#ifndef IF_TYPE_BRIDGE
#define IF_TYPE_BRIDGE 209 // Windows' own headers have it; MinGW's do not
#endif

namespace discovery {
namespace {

// The length of -1 makes both calls count the terminating NUL: "Wi-Fi" gives a size of 6 and,
// after pop_back, five characters. Size 1 is an empty text and 0 a failed conversion; both return
// empty.
std::string utf8(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
    converted.pop_back(); // the terminating NUL
    return converted;
}

InterfaceFacts readFacts(const IP_ADAPTER_ADDRESSES& adapter) {
    InterfaceFacts facts{.type = adapter.IfType};
    MIB_IF_ROW2 row{};
    row.InterfaceLuid = adapter.Luid;
    // The row is looked up by the LUID set above. If that fails, `hardware` stays false, and an
    // Ethernet adapter then counts as Virtual.
    if (GetIfEntry2(&row) == NO_ERROR)
        facts.hardware = row.InterfaceAndOperStatusFlags.HardwareInterface;
    return facts;
}

// The adapters with their addresses; the buffer grows until the table fits, as the table
// may grow between two calls.
std::unique_ptr<char[]> adapterTable() {
    // Unicast addresses and friendly names are not skipped, as localSubnets reads both.
    constexpr ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST |
                            GAA_FLAG_SKIP_DNS_SERVER;
    ULONG size = 16 * 1024;
    for (int attempt = 0; attempt < 4; ++attempt) {
        auto table = std::make_unique<char[]>(size);
        // `size` goes in as the buffer's size and, on overflow, comes back as the size needed,
        // which the next attempt allocates. After four overflows the caller gets null.
        auto error = GetAdaptersAddresses(AF_INET, flags, nullptr,
                                          reinterpret_cast<IP_ADAPTER_ADDRESSES*>(table.get()),
                                          &size);
        if (error == NO_ERROR)
            return table;
        if (error != ERROR_BUFFER_OVERFLOW)
            return nullptr;
    }
    return nullptr;
}

} // namespace

LinkKind linkKind(const InterfaceFacts& facts) {
    switch (facts.type) {
    case IF_TYPE_IEEE80211:
        return LinkKind::WiFi;
    case IF_TYPE_BRIDGE:
        return LinkKind::Bridge;
    // Dial-up and PPTP, tunnels, and the virtual adapters of VPNs such as WireGuard's.
    case IF_TYPE_PPP:
    case IF_TYPE_TUNNEL:
    case IF_TYPE_PROP_VIRTUAL:
        return LinkKind::VPN;
    // TAP and host-only adapters report the same type as a real network card, so the hardware flag
    // has to tell them apart.
    case IF_TYPE_ETHERNET_CSMACD:
        // Hyper-V's and VirtualBox's host adapters, TAP drivers...
        return facts.hardware ? LinkKind::Ethernet : LinkKind::Virtual;
    default:
        return LinkKind::Other;
    }
}

std::vector<LocalSubnet> localSubnets() {
    auto table = adapterTable();
    if (!table)
        return {};
    std::vector<LocalSubnet> subnets;
    // The adapters form a linked list inside the buffer, so `table` must outlive the walk.
    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(table.get()); adapter;
         adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK)
            continue;
        for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
            const auto* address = unicast->Address.lpSockaddr;
            if (!address || address->sa_family != AF_INET)
                continue;
            const auto& ipv4 = reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
            // offeredAddress takes host byte order, while the socket address holds network order;
            // inet_ntop below wants the latter.
            if (!offeredAddress(ntohl(ipv4.s_addr)))
                continue;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &ipv4, text, sizeof text);
            // FriendlyName is wide text and needs converting; AdapterName is already a char
            // string.
            subnets.push_back({subnetOfAddress(text), utf8(adapter->FriendlyName),
                               linkKind(readFacts(*adapter)), adapter->AdapterName});
        }
    }
    return inOfferOrder(std::move(subnets));
}

} // namespace discovery
