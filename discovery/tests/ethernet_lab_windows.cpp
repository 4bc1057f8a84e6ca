#include "ethernet_lab.h"

#include <cstdlib>

namespace loopback {

// A Windows program cannot make the lab: scripts/windows.sh makes it with ethernet_lab.sh
// in the private network where the tests run, and says so in QUENDRA_ETHERNET_LAB.
EthernetLab::EthernetLab() {
    if (!std::getenv("QUENDRA_ETHERNET_LAB"))
        whyNot = "the Ethernet lab is made by scripts/windows.sh, which did not start this test";
    else
        whyNot = tableUnreadable();
}

EthernetLab::~EthernetLab() = default;

} // namespace loopback
