#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A name server or mDNS responder of the tests' own, for what real ones cannot be made to
// do: answer from another address, lie, or never answer.
namespace loopback {

/// Answers each datagram it reads on `address`:`port` with the datagrams `answer` makes of
/// it (none: silence), from the same socket or, with `answerFrom`, from a socket of its own
/// on that address. Has its own io_context and thread; stopped and joined in its destructor.
class NameResponder {
public:
    using Answer = std::function<std::vector<std::string>(const std::string& query)>;

    explicit NameResponder(Answer answer, const std::string& address = "127.0.0.1",
                           std::uint16_t port = 0,
                           const std::optional<std::string>& answerFrom = std::nullopt);
    ~NameResponder();

    std::uint16_t port() const { return boundPort; }
    asio::ip::udp::endpoint endpoint() const { return socket.local_endpoint(); }
    int queriesSeen() const { return queries; }

private:
    void receive();

    Answer answer;
    asio::io_context io;
    asio::ip::udp::socket socket;
    std::optional<asio::ip::udp::socket> answerSocket;
    std::uint16_t boundPort;
    std::atomic<int> queries = 0;
    std::string datagram = std::string(9000, '\0');
    asio::ip::udp::endpoint sender;
    std::thread thread;
};

/// How an answer made by pointerAnswer departs from the true one.
struct Lie {
    int idOffset = 0;             // added to the query's ID
    std::string question = {};    // another question's name in place of the query's
    bool noQuestion = false;      // no question section, as a multicast answer has
    int rcode = 0;                // 3: no such name
};

/// The answer to `query`, a PTR query, that names `name` (labels split at dots; none for an
/// answer without a record), as a DNS server or mDNS responder writes it: the query's ID
/// and question, then one PTR record whose name points back to the question's.
std::string pointerAnswer(const std::string& query, const std::optional<std::string>& name,
                          const Lie& lie = {});

/// The name a PTR query asks about ("23.1.168.192.in-addr.arpa"), or empty.
std::string questionOf(const std::string& query);

} // namespace loopback
