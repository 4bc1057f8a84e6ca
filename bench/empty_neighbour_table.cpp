// Linked into a benchmark in place of the engine's own look-ups of hardware addresses (both
// of the system's file, which the linker then leaves out), to measure what the program costs
// without them.
#include "discovery/hardware_address.h"

namespace discovery {

std::optional<NeighbourTable> readNeighbourTable() {
    return NeighbourTable{};
}

std::optional<unsigned> directInterfaceOf(const asio::ip::address_v4&) {
    return std::nullopt;
}

} // namespace discovery
