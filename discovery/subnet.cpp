/*
 * Derives this computer's three-octet prefix and checks address texts. getDefaultSubnet chains the
 * address look-up and the prefix cut, and a failure in either ends in fallbackSubnet.
 * validateSubnet and parseHostAddress stand apart from that path and report through optionals of
 * opposite sense: no value means valid in the first and refused in the second.
 */
#include "discovery/subnet.h"

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <array>
#include <charconv>
#include <ranges>
#include <regex>
#include <vector>

namespace discovery {

std::string getDefaultSubnet() {
    auto local = defaultRouteAddress();
    return local ? subnetOfAddress(*local) : std::string(fallbackSubnet);
}

std::optional<std::string> defaultRouteAddress() {
    asio::io_context io;
    asio::ip::udp::socket socket(io);
    asio::error_code error;
    // Connecting a UDP socket sends nothing; it only makes the kernel pick the
    // interface of the default route and bind our local address on it.
    socket.connect({asio::ip::make_address_v4("8.8.8.8"), 80}, error);
    if (error)
        return std::nullopt;
    auto local = socket.local_endpoint(error);
    socket.close(error);
    if (error)
        return std::nullopt;
    return local.address().to_string();
}

std::string subnetOfAddress(std::string_view localAddress) {
    std::vector<std::string_view> ipParts;
    for (auto part : std::views::split(localAddress, '.'))
        ipParts.emplace_back(part.begin(), part.end());
    // An IPv6 text such as "::1" has no dots, so it comes out as one part and takes the fallback.
    if (ipParts.size() != 4)
        return std::string(fallbackSubnet);
    std::string prefix(ipParts[0]);
    for (auto part : {ipParts[1], ipParts[2]})
        prefix.append(".").append(part);
    return prefix;
}

std::optional<std::string> validateSubnet(const std::string& s) {
    static const std::regex pattern(
        R"(^(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){2}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$)");
    if (std::regex_match(s, pattern))
        return std::nullopt;
    return std::string(invalidSubnetMessage);
}

std::optional<asio::ip::address_v4> parseHostAddress(std::string_view ip) {
    asio::ip::address_v4::bytes_type octets{};
    std::size_t count = 0;
    for (auto part : std::views::split(ip, '.')) {
        std::string_view digits(part.begin(), part.end());
        unsigned value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The count is tested before the write below, so a fifth part is refused instead of
        // landing past the four octets. from_chars stops at the first character that is no digit,
        // so for "5a" `end` falls short of the part's end.
        if (count == octets.size() || digits.empty() || error != std::errc{} ||
            end != digits.data() + digits.size() || value > 255)
            return std::nullopt;
        octets[count++] = static_cast<unsigned char>(value);
    }
    if (count != octets.size())
        return std::nullopt;
    return asio::ip::address_v4(octets);
}

} // namespace discovery
