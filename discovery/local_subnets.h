#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace discovery {

/// What a network interface is, as a person would call it. The order is the order in which
/// their networks are offered, after the default route's.
enum class LinkKind { Ethernet, WiFi, VPN, Bridge, Virtual, Other };

#ifdef _WIN32
/// What Windows says of a network adapter, in its IP_ADAPTER_ADDRESSES and MIB_IF_ROW2.
struct InterfaceFacts {
    unsigned long type = 6; // IF_TYPE_*; 6 is Ethernet
    bool hardware = false;  // HardwareInterface: a real device behind it
};
#else
/// What the kernel says of an interface, under /sys/class/net/NAME and in its flags.
struct InterfaceFacts {
    int type = 1;              // ARPHRD_* from `type`; 1 is Ethernet framing
    bool wireless = false;     // has `wireless/` or `phy80211`
    bool bridge = false;       // has `bridge/`
    bool tunTap = false;       // has `tun_flags`: a tun or tap device
    bool hardware = false;     // has a `device` link: a real device behind it
    bool pointToPoint = false; // IFF_POINTOPOINT
};
#endif

LinkKind linkKind(const InterfaceFacts& facts);

/// One IPv4 network this computer sits on.
struct LocalSubnet {
    std::string Prefix;    // the first three octets, as getDefaultSubnet makes them
    std::string Interface; // such as wlp2s0; on Windows the adapter's name, "Wi-Fi"
    LinkKind Kind;
    std::string AdapterId; // Windows only: the adapter's GUID, "{...}", as Windows knows it
};

/// The networks of this computer's interfaces that are up, less loopback and link-local
/// addresses, one per prefix: the default route's first, then by LinkKind (Ethernet and
/// Wi-Fi together, bridges and virtual ones together), by name within a kind. Reads the
/// kernel's interface table only; sends nothing. An unreadable table gives an empty list.
std::vector<LocalSubnet> localSubnets();

/// Whether a network of this IPv4 address (in host byte order) is offered: loopback and
/// link-local ones are not.
bool offeredAddress(std::uint32_t hostOrder);

/// Puts `subnets` in the order localSubnets() gives, one per prefix.
std::vector<LocalSubnet> inOfferOrder(std::vector<LocalSubnet> subnets);

} // namespace discovery
