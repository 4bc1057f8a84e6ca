#include "discovery/local_subnets.h"

#include "discovery/subnet.h"

#include <algorithm>
#include <tuple>

namespace discovery {
namespace {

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

} // namespace

bool offeredAddress(std::uint32_t hostOrder) {
    bool loopback = (hostOrder >> 24) == 127;
    bool linkLocal = (hostOrder >> 16) == 0xa9fe; // 169.254.0.0/16
    return !loopback && !linkLocal;
}

std::vector<LocalSubnet> inOfferOrder(std::vector<LocalSubnet> subnets) {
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
