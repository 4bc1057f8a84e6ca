#pragma once

#include <asio/ip/address_v4.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace discovery {

/// The name under which a host's name is published for reverse look-ups: for 192.168.1.23,
/// "23.1.168.192.in-addr.arpa".
std::string reverseName(const asio::ip::address_v4& address);

/// A DNS query (RFC 1035) for the PTR record of `name`, with the given ID. `recursion`
/// asks a DNS server to find the answer; an mDNS responder is asked without it.
std::vector<unsigned char> pointerQuery(std::uint16_t id, std::string_view name,
                                        bool recursion);

/// What a datagram says to a pointerQuery.
struct PointerAnswer {
    enum class Kind {
        Unrelated, // not a well-formed answer to that query: any other datagram
        NoName,    // an answer to it that holds no name (no such name, or no PTR record)
        Name,
    };
    Kind kind = Kind::Unrelated;
    /// For Kind::Name: the host name, without its final dot ("kitchen-sensor.local"), as
    /// valid UTF-8 text with control characters and invalid bytes shown as U+FFFD.
    std::string name;
};

/// Reads `datagram` as an answer to pointerQuery(id, name): a response with the same ID and
/// the same one question, whose answer section holds a PTR record for `name`, directly or
/// through CNAME records (as classless delegation, RFC 2317, uses). Anything else is
/// Unrelated. Reads nothing outside `datagram`, follows compression pointers only backwards
/// and refuses names longer than 255 bytes.
PointerAnswer readPointerAnswer(std::span<const unsigned char> datagram, std::uint16_t id,
                                std::string_view name);

} // namespace discovery
