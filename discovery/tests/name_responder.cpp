/*
 * Answers UDP queries on a thread of its own and builds the DNS messages for them. Each receive
 * handler passes one datagram to the answer callback, sends what comes back and queues the next
 * receive, so the callback runs on that thread, one query at a time. pointerAnswer takes the
 * question from questionOf and writes the reply through putUint16 and wireName.
 */
#include "name_responder.h"

#include <asio/buffer.hpp>

#include <ranges>

namespace loopback {
namespace {

void putUint16(std::string& out, unsigned value) {
    out += static_cast<char>(value >> 8 & 0xff);
    out += static_cast<char>(value & 0xff);
}

// Puts a length byte before each label and a zero byte at the end: "hall.lan" becomes 4 "hall" 3
// "lan" 0.
std::string wireName(std::string_view name) {
    std::string wire;
    for (auto label : std::views::split(name, '.')) {
        wire += static_cast<char>(std::ranges::distance(label));
        wire.append(label.begin(), label.end());
    }
    return wire + '\0';
}

} // namespace

NameResponder::NameResponder(Answer answer, const std::string& address, std::uint16_t port,
                             const std::optional<std::string>& answerFrom)
    : answer(std::move(answer)), socket(io, {asio::ip::make_address(address), port}),
      boundPort(socket.local_endpoint().port()) {
    // A sweep asks its 254 names at once, and a busy machine may keep this thread from
    // reading them for a while: the default buffer holds about as many (256 on Linux), and a
    // query it drops would be a name the test blames on the program.
    asio::error_code ignored;
    socket.set_option(asio::socket_base::receive_buffer_size(4 * 1024 * 1024), ignored);
    if (answerFrom)
        answerSocket.emplace(io, asio::ip::udp::endpoint(asio::ip::make_address(*answerFrom), 0));
    // Queued before the thread starts, since run() returns at once when it has no work.
    receive();
    thread = std::thread([this] { io.run(); });
}

NameResponder::~NameResponder() {
    // A receive is always pending, so without stop() run() would not return and join() would hang.
    io.stop();
    thread.join();
}

void NameResponder::receive() {
    socket.async_receive_from(asio::buffer(datagram), sender, [this](auto error, std::size_t size) {
        if (!error) {
            ++queries;
            auto& from = answerSocket ? *answerSocket : socket;
            for (const auto& reply : answer(datagram.substr(0, size))) {
                asio::error_code ignored;
                from.send_to(asio::buffer(reply), sender, 0, ignored);
            }
        }
        // Only now may `datagram` and `sender` be overwritten: the replies above needed both.
        receive();
    });
}

std::string questionOf(const std::string& query) {
    std::string name;
    for (std::size_t at = 12; at < query.size() && query[at] != 0;) {
        auto length = static_cast<unsigned char>(query[at]);
        if (!name.empty())
            name += '.';
        // A length that runs past the end gives a shorter label, as substr stops at the query's
        // last byte.
        name += query.substr(at + 1, length);
        at += 1 + length;
    }
    return name;
}

std::string pointerAnswer(const std::string& query, const std::optional<std::string>& name,
                          const Lie& lie) {
    if (query.size() < 12)
        return {};
    std::string answer;
    unsigned id = static_cast<unsigned char>(query[0]) << 8 | static_cast<unsigned char>(query[1]);
    // The mask wraps the ID: 0xffff with an offset of 1 becomes 0.
    putUint16(answer, (id + lie.idOffset) & 0xffff);
    putUint16(answer, 0x8400 | lie.rcode); // a response, authoritative
    putUint16(answer, lie.noQuestion ? 0 : 1);
    putUint16(answer, name ? 1 : 0);
    putUint16(answer, 0);
    putUint16(answer, 0);
    auto questionName = lie.question.empty() ? questionOf(query) : lie.question;
    if (!lie.noQuestion) {
        answer += wireName(questionName);
        putUint16(answer, 12); // PTR
        putUint16(answer, 1);  // IN
    }
    if (name) {
        if (lie.noQuestion)
            answer += wireName(questionName);
        else
            putUint16(answer, 0xc00c); // the question's name
        putUint16(answer, 12);
        putUint16(answer, 1);
        putUint16(answer, 0), putUint16(answer, 120); // TTL
        auto target = wireName(*name);
        putUint16(answer, static_cast<unsigned>(target.size()));
        answer += target;
    }
    return answer;
}

} // namespace loopback
