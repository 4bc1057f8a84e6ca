#pragma once

#include <optional>
#include <string>

#ifndef _WIN32
#include "shell_script.h"
#endif

namespace loopback {

/// A small Ethernet segment beside this process's private network: two devices on a
/// peer namespace, each with a hardware address of its own, and a third behind a router
/// there (ethernet_lab.sh says which). Made after enterPrivateNetwork; taken down in the
/// destructor. On Windows, only found: scripts/windows.sh makes it.
class EthernetLab {
public:
    struct Device {
        const char* subnet;
        int host;
        const char* hardwareAddress; // empty: none shows
    };
    static constexpr Device firstDevice{"10.77.0", 11, "3C:71:BF:12:34:56"};
    static constexpr Device secondDevice{"10.77.0", 12, "3C:71:BF:AB:CD:EF"};
    static constexpr Device routedDevice{"10.78.0", 5, ""};

    EthernetLab();
    ~EthernetLab();
    EthernetLab(const EthernetLab&) = delete;
    EthernetLab& operator=(const EthernetLab&) = delete;

    /// Why the lab could not be made or used here, or nothing once it is up.
    const std::optional<std::string>& unavailable() const { return whyNot; }

private:
    /// Whether this program can read the neighbour table, which holds a fixed entry of the
    /// lab's, and the route to it.
    static std::optional<std::string> tableUnreadable();

#ifndef _WIN32
    ScriptedFixture lab;
#endif
    std::optional<std::string> whyNot;
};

} // namespace loopback
