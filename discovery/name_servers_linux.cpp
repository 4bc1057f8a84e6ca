/*
 * Reads /etc/resolv.conf anew on each call and has nameServersIn parse it; an unreadable file
 * yields no servers.
 */
#include "discovery/host_name.h"
#include "discovery/name_servers.h"

#include <fstream>
#include <sstream>

namespace discovery {

std::vector<asio::ip::udp::endpoint> systemNameServers() {
    std::ifstream resolvConf("/etc/resolv.conf");
    std::ostringstream text;
    text << resolvConf.rdbuf();
    return nameServersIn(text.str());
}

} // namespace discovery
