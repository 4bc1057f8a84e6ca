/*
 * Lists the IPv4 networks of this computer's interfaces on Linux. localSubnets walks the
 * getifaddrs table and, for each address it keeps, has readFacts gather the interface's sysfs
 * entries and flags, from which linkKind picks a kind. inOfferOrder then sorts the result and
 * drops repeated prefixes, so one interface may be added here several times.
 */
#include "discovery/local_subnets.h"

#include "discovery/subnet.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace discovery {
namespace {

InterfaceFacts readFacts(const std::string& name, unsigned flags) {
    namespace fs = std::filesystem;
    auto dir = fs::path("/sys/class/net") / name;
    std::error_code error;
    InterfaceFacts facts;
    // If `type` cannot be read, the default of Ethernet framing stays.
    if (int type = 0; std::ifstream(dir / "type") >> type)
        facts.type = type;
    // With `error` passed, a check that fails counts as false instead of throwing.
    facts.wireless = fs::exists(dir / "wireless", error) || fs::exists(dir / "phy80211", error);
    facts.bridge = fs::exists(dir / "bridge", error);
    facts.tunTap = fs::exists(dir / "tun_flags", error);
    facts.hardware = fs::exists(dir / "device", error);
    facts.pointToPoint = (flags & IFF_POINTOPOINT) != 0;
    return facts;
}

} // namespace

LinkKind linkKind(const InterfaceFacts& facts) {
    // The order matters: Wi-Fi, bridge and tap interfaces report ARPHRD_ETHER too, so the framing
    // type is looked at last.
    if (facts.wireless)
        return LinkKind::WiFi;
    if (facts.bridge)
        return LinkKind::Bridge;
    // tun and tap devices, WireGuard (no link layer, point to point) and PPP.
    if (facts.tunTap || facts.pointToPoint || facts.type == ARPHRD_NONE || facts.type == ARPHRD_PPP)
        return LinkKind::VPN;
    if (facts.type == ARPHRD_ETHER)
        return facts.hardware ? LinkKind::Ethernet : LinkKind::Virtual; // veth, dummy...
    return LinkKind::Other;
}

std::vector<LocalSubnet> localSubnets() {
    ifaddrs* table = nullptr;
    if (getifaddrs(&table) != 0)
        return {};
    // Entries, names and addresses all point into the table, which must therefore live until the
    // loop is done.
    std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(table, freeifaddrs);

    std::vector<LocalSubnet> subnets;
    for (auto* entry = table; entry; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET ||
            !(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto& address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (!offeredAddress(ntohl(address.s_addr)))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof text);
        subnets.push_back({subnetOfAddress(text), entry->ifa_name,
                           linkKind(readFacts(entry->ifa_name, entry->ifa_flags)), {}});
    }
    return inOfferOrder(std::move(subnets));
}

} // namespace discovery
