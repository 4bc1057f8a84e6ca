#pragma once

#include "shell_script.h"

#include <map>
#include <optional>
#include <string>

namespace loopback {

/// Debian's avahi-daemon as the mDNS responder of hosts on loopback: it publishes each of
/// `names` ("kitchen-sensor.local") for its address ("127.0.0.5") and answers on loopback
/// alone, from its first address (avahi_daemon.sh). Started once this process is in a
/// private network (enterPrivateNetwork), ready once each name is published; ended in the
/// destructor.
class AvahiDaemon {
public:
    explicit AvahiDaemon(const std::map<std::string, std::string>& names);

    /// Why it could not start here, or nothing once it answers.
    const std::optional<std::string>& unavailable() const { return daemon.failure(); }

private:
    ScriptedFixture daemon;
};

} // namespace loopback
