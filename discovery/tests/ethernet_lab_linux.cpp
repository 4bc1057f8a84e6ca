/*
 * Makes the lab by running its script and records in whyNot any reason it is unusable.
 */
#include "ethernet_lab.h"

namespace loopback {

EthernetLab::EthernetLab() : lab(ETHERNET_LAB_SCRIPT, {}) {
    if (lab.failure())
        whyNot = "the Ethernet lab cannot be made here: " + *lab.failure();
    else
        whyNot = tableUnreadable();
}

EthernetLab::~EthernetLab() = default;

} // namespace loopback
