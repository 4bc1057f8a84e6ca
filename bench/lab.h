#pragma once

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// The benchmark's scenarios: what each of the hosts 127.0.0.1 to .254 does on port 80.
namespace lab {

enum class Host {
    Silent,    // SYN dropped by the namespace's firewall: the connect times out
    Refusing,  // nothing listens: the connect is refused at once
    Mute,      // accepts and never answers: the exchange runs into its deadline
    Device,    // answers a page naming a device model
    WebServer, // answers a page naming no model
    Flood,     // sends 100 lines of 64 KiB as fast as it can
};

struct Scenario {
    std::string_view name;
    std::string_view description;
    std::array<Host, 255> hosts; // index = host number; 0 is unused
    std::size_t knownDevices = 0;
};

const std::vector<Scenario>& scenarios();
const Scenario* findScenario(std::string_view name);

/// The shortest possible sweep: hosts in ascending order through 50 slots, each taking
/// exactly its fixed timeout (500 ms silent, 800 ms mute) and no time otherwise.
std::chrono::milliseconds idealSweepTime(const Scenario& scenario);

/// An nftables ruleset that drops SYNs to the scenario's silent hosts, or empty.
std::string firewallRules(const Scenario& scenario);

/// Serves the scenario's hosts until the process is ended. Prints "ready" once listening.
int serve(const Scenario& scenario);

} // namespace lab
