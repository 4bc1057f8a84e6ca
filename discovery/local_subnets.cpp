#include "discovery/local_subnets.h"

#include "discovery/subnet.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <tuple>

namespace discovery {
namespace {

InterfaceFacts readFacts(const std::string& name, unsigned flags) {
    namespace fs = std::filesystem;
    auto dir = fs::path("/sys/class/net") / name;
    std::error_code error;
    InterfaceFacts facts;
    if (int type = 0; std::ifstream(dir / "type") >> type)
        facts.type = type;
    facts.wireless = fs::exists(dir / "wireless", error) || fs::exists(dir / "phy80211", error);
    facts.bridge = fs::exists(dir / "bridge", error);
    facts.tunTap = fs::exists(dir / "tun_flags", error);
    facts.hardware = fs::exists(dir / "device", error);
    facts.pointToPoint = (flags & IFF_POINTOPOINT) != 0;
    return facts;
}

// Ethernet and Wi-Fi are offered together, and so are bridges and virtual links.
int offerRank(LinkKind kind) {
    switch (kind) {
    case LinkKind::Ethernet:
    case LinkKind::WiFi:
        return 0;
    case LinkKind::VPN:
        return 1;
    case LinkKind::Bridge:
    case LinkKind::Virtual:
        return 2;
    case LinkKind::Other:
        break;
    }
    return 3;
}

bool offered(const in_addr& address) {
    auto host = ntohl(address.s_addr);
    bool loopback = (host >> 24) == 127;
    bool linkLocal = (host >> 16) == 0xa9fe; // 169.254.0.0/16
    return !loopback && !linkLocal;
}

} // namespace

LinkKind linkKind(const InterfaceFacts& facts) {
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
    std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(table, freeifaddrs);

    std::vector<LocalSubnet> subnets;
    for (auto* entry = table; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET ||
            !(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto& address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (!offered(address))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof text);
        subnets.push_back({subnetOfAddress(text), entry->ifa_name,
                           linkKind(readFacts(entry->ifa_name, entry->ifa_flags))});
    }

    auto defaultAddress = defaultRouteAddress();
    auto defaultPrefix = defaultAddress ? subnetOfAddress(*defaultAddress) : std::string();
    auto order = [&](const LocalSubnet& subnet) {
        return std::tuple<bool, int, const std::string&>(subnet.Prefix != defaultPrefix,
                                                         offerRank(subnet.Kind), subnet.Interface);
    };
    std::ranges::stable_sort(subnets, {}, order);
    // One line per network: the first interface on it, by the order above.
    std::vector<LocalSubnet> unique;
    for (auto& subnet : subnets)
        if (std::ranges::none_of(unique, [&](auto& kept) { return kept.Prefix == subnet.Prefix; }))
            unique.push_back(std::move(subnet));
    return unique;
}

} // namespace discovery
