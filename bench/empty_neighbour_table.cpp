// Linked into a benchmark in place of the engine's own reading of the neighbour table, to
// measure what the program costs without its look-ups of hardware addresses.
#include "discovery/hardware_address.h"

namespace discovery {

std::optional<NeighbourTable> readNeighbourTable() {
    return NeighbourTable{};
}

} // namespace discovery
