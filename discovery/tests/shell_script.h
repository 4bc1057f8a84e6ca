#pragma once

#include <optional>
#include <string>
#include <vector>

// The fixtures that a shell script sets up beside the tests (the Ethernet lab, avahi-daemon).
namespace loopback {

/// Runs `script` with bash and `arguments`, and waits for it. Gives what it printed when it
/// failed, or nothing once it succeeded.
std::optional<std::string> runScript(const std::string& script,
                                     const std::vector<std::string>& arguments);

/// A new, empty folder for a fixture's state, under /tmp and named after `fixture`; empty
/// when none can be made.
std::string makeStateFolder(const std::string& fixture);

} // namespace loopback
