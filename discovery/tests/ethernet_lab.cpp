#include "ethernet_lab.h"

#include "discovery/hardware_address.h"

namespace loopback {

std::optional<std::string> EthernetLab::tableUnreadable() {
    if (discovery::readNeighbourTable().contains(asio::ip::make_address_v4("10.77.0.250")))
        return std::nullopt;
    // qemu-user, for one, passes no neighbour messages on to the kernel.
    return std::string("this program cannot read the neighbour table here");
}

} // namespace loopback
