#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/ip/udp.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace discovery {

/// How one reverse query is asked.
struct Asking {
    std::vector<asio::ip::udp::endpoint> targets; // asked in turn, one every 500 ms
    bool recursion;             // a DNS server is asked to find the answer; a responder is not
    bool answeredByTargetsOnly; // an mDNS responder may answer from another address
    std::chrono::steady_clock::duration deadline;
};

/// The reverse queries of one kind (mDNS's, or DNS's) pending on one io_context, however many
/// devices and sweeps ask them: they share one UDP socket for each address family, opened
/// for the first query that needs it and closed once none is pending, so that an idle
/// program holds none and each burst of queries comes from a new port. A datagram is the
/// answer of the pending query with its ID, its question and, for answeredByTargetsOnly, a
/// sender that query was sent to; every other datagram is ignored. No two pending queries
/// of a kind have the same ID.
class NameQueries {
public:
    enum class Kind { multicastDns, dns };

    /// The queries of `kind` on the io_context of `executor`, made on first use and kept
    /// until the io_context ends.
    static NameQueries& of(const asio::any_io_executor& executor, Kind kind);

    /// Sends the PTR query for `question` (a reverseName) to asking.targets in turn, each on
    /// the socket of its address family, until an answer comes or the deadline passes; a
    /// target that cannot be sent to takes no turn's time. The name the answer gives (empty
    /// for one that holds none), or empty without an answer.
    asio::awaitable<std::string> ask(std::string question, Asking asking);

    /// Closes the sockets for good, as the io_context ends.
    void shutdown();

private:
    struct Pending;
    class Registration;
    using Socket = asio::ip::udp::socket;

    std::shared_ptr<Socket> socketFor(const asio::ip::udp::endpoint& target,
                                      const asio::any_io_executor& executor);
    asio::awaitable<void> receive(std::shared_ptr<Socket> socket);
    /// Reads every datagram waiting on the sockets, without waiting for more.
    void takeWaiting();
    /// Gives `datagram` to the pending query it answers, if any.
    void take(std::span<const unsigned char> datagram, const asio::ip::udp::endpoint& sender);
    void closeIfIdle();

    std::unordered_map<std::uint16_t, Pending*> pending;
    std::shared_ptr<Socket> v4, v6;
    bool ended = false;
};

} // namespace discovery
