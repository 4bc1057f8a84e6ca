#include "ethernet_lab.h"

#include "discovery/hardware_address.h"

namespace loopback {

std::optional<std::string> EthernetLab::tableUnreadable() {
    auto fixedEntry = asio::ip::make_address_v4("10.77.0.250");
    auto link = discovery::directInterfaceOf(fixedEntry);
    auto table = discovery::readNeighbourTable();
    if (link && table && table->contains({*link, fixedEntry}))
        return std::nullopt;
    // qemu-user, for one, passes no neighbour or route messages on to the kernel.
    return std::string("this program cannot read the neighbour table or the routes here");
}

} // namespace loopback
