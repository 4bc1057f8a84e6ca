#pragma once

#include "discovery/hardware_address.h"

#include <cstddef>
#include <optional>
#include <span>

namespace discovery::rtnetlink {

/// Where a dump stands after one datagram of the kernel's answer.
enum class DumpProgress { more, done, failed };

/// Adds the usable entries of one datagram of the kernel's answer to a neighbour dump
/// (RTM_GETNEIGH) to `table`. A message shorter than it says it is ends the datagram; a
/// neighbour message too short for its own header is skipped; an error, or a dump the
/// kernel marks as interrupted, fails the reading. `datagram` is aligned as nlmsghdr.
DumpProgress readNeighbourDump(std::span<const std::byte> datagram, NeighbourTable& table);

/// From the kernel's answer to a route look-up (RTM_GETROUTE) for one IPv4 address: the
/// outgoing interface when the route leads straight onto that link, with no gateway;
/// nothing for a route through a gateway, to this computer itself, or for an error.
std::optional<unsigned> directInterfaceOfRoute(std::span<const std::byte> datagram);

} // namespace discovery::rtnetlink
