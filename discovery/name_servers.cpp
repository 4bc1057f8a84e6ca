/*
 * Picks the name servers out of the text of a resolv.conf, line by line, skipping what it cannot
 * parse.
 */
#include "discovery/name_servers.h"

#include <ranges>
#include <sstream>
#include <string>

namespace discovery {
namespace {

constexpr std::size_t maxNameServers = 3; // the resolver's own limit (MAXNS)

} // namespace

std::vector<asio::ip::udp::endpoint> nameServersIn(std::string_view resolvConf) {
    std::vector<asio::ip::udp::endpoint> servers;
    for (auto lineRange : std::views::split(resolvConf, '\n')) {
        std::istringstream line{std::string(lineRange.begin(), lineRange.end())};
        std::string keyword, address;
        // Reading by words allows leading blanks and ignores anything after the address; a keyword
        // without an address is skipped.
        if (!(line >> keyword >> address) || keyword != "nameserver")
            continue;
        asio::error_code error;
        auto parsed = asio::ip::make_address(address, error);
        // An address that does not parse takes up none of the three places.
        if (!error && servers.size() < maxNameServers)
            servers.emplace_back(parsed, dnsPort);
    }
    return servers;
}

} // namespace discovery
