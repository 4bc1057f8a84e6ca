/*
 * Flattens the address-to-name map into text arguments and constructs the scripted fixture with
 * them.
 */
#include "avahi_daemon.h"

#include <vector>

namespace loopback {
namespace {

std::vector<std::string> pairs(const std::map<std::string, std::string>& names) {
    std::vector<std::string> pairs;
    for (const auto& [address, name] : names)
        pairs.push_back(address + "=" + name);
    return pairs;
}

} // namespace

AvahiDaemon::AvahiDaemon(const std::map<std::string, std::string>& names)
    : daemon(AVAHI_DAEMON_SCRIPT, pairs(names)) {}

} // namespace loopback
