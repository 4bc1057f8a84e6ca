#include "ethernet_lab.h"

#include <cstdlib>

namespace loopback {

// A Windows program cannot make the lab: scripts/windows.sh makes it with ethernet_lab.sh
// in the private network where the tests run, and says so in QUENDRA_ETHERNET_LAB.
EthernetLab::EthernetLab() {
    if (!std::getenv("QUENDRA_ETHERNET_LAB"))
        whyNot = "no Ethernet lab here; scripts/windows.sh runs this test again beside one";
    else
        whyNot = tableUnreadable();
}

EthernetLab::~EthernetLab() = default;

} // namespace loopback
