#include "discovery/host_name.h"

#include "discovery/dns_message.h"
#include "discovery/scan_result.h"
#include "discovery/signal.h"

#include <asio/buffer.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <random>

namespace discovery {
namespace {

using namespace std::chrono_literals;
using namespace asio::experimental::awaitable_operators;
using asio::ip::udp;
using Clock = std::chrono::steady_clock;

constexpr auto askAgainAfter = 500ms;
constexpr auto multicastDnsDeadline = 1000ms;
constexpr auto dnsDeadline = 1500ms;
// The largest mDNS message (RFC 6762, 17); a DNS answer over UDP is smaller.
constexpr std::size_t maxDatagramBytes = 9000;

/// How one source is asked.
struct Asking {
    std::vector<udp::endpoint> targets; // asked in turn, one every askAgainAfter
    bool recursion;
    bool answeredByTargetsOnly; // an mDNS responder may answer from another address
    Clock::duration deadline;
};

std::uint16_t randomId() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<std::uint16_t>(generator());
}

asio::awaitable<void> sendInTurn(udp::socket& socket, const std::vector<unsigned char>& query,
                                 const Asking& asking) {
    asio::steady_timer timer(socket.get_executor());
    auto deadline = Clock::now() + asking.deadline;
    auto next = Clock::now();
    for (std::size_t turn = 0; next < deadline; ++turn) {
        const auto& target = asking.targets[turn % asking.targets.size()];
        if (target.protocol() == socket.local_endpoint().protocol())
            co_await socket.async_send_to(asio::buffer(query), target, noThrow);
        next += askAgainAfter;
        timer.expires_at(std::min(next, deadline));
        co_await timer.async_wait(noThrow);
    }
}

asio::awaitable<std::string> receiveAnswer(udp::socket& socket, std::uint16_t id,
                                           const std::string& question, const Asking& asking) {
    std::array<unsigned char, maxDatagramBytes> datagram;
    for (;;) {
        udp::endpoint sender;
        auto [error, received] =
            co_await socket.async_receive_from(asio::buffer(datagram), sender, noThrow);
        // Windows reports an earlier datagram's "port unreachable" on the next receive.
        if (error == asio::error::connection_refused || error == asio::error::connection_reset)
            continue;
        if (error)
            co_return std::string();
        if (asking.answeredByTargetsOnly && !std::ranges::count(asking.targets, sender))
            continue;
        auto answer = readPointerAnswer(std::span(datagram.data(), received), id, question);
        if (answer.kind != PointerAnswer::Kind::Unrelated)
            co_return std::move(answer.name);
    }
}

asio::awaitable<std::string> ask(std::string question, Asking asking) {
    if (asking.targets.empty())
        co_return std::string();
    udp::socket socket(co_await asio::this_coro::executor);
    asio::error_code error;
    socket.open(asking.targets.front().protocol(), error);
    if (!error)
        socket.bind(udp::endpoint(asking.targets.front().protocol(), 0), error);
    if (error)
        co_return std::string();
    auto id = randomId();
    auto query = pointerQuery(id, question, asking.recursion);
    auto answered = co_await (receiveAnswer(socket, id, question, asking) ||
                              sendInTurn(socket, query, asking));
    co_return answered.index() == 0 ? std::get<0>(std::move(answered)) : std::string();
}

/// A lookup's answer, for a coroutine that waits for it.
struct PendingName {
    explicit PendingName(const asio::any_io_executor& executor) : found(executor) {}
    std::string name;
    Signal found;
};

asio::awaitable<void> askInto(std::shared_ptr<PendingName> pending, std::string question,
                              Asking asking) {
    pending->name = co_await ask(std::move(question), std::move(asking));
    pending->found.raise();
}

} // namespace

NameSources systemNameSources() {
    return {multicastDnsPort, systemNameServers()};
}

asio::awaitable<std::string> findHostName(asio::ip::address_v4 address, NameSources sources) {
    auto executor = co_await asio::this_coro::executor;
    auto question = reverseName(address);
    // DNS is asked at once, not after mDNS's second: a name is final within 1.5 s.
    auto dns = std::make_shared<PendingName>(executor);
    Asking dnsServers{std::move(sources.dnsServers), true, true, dnsDeadline};
    asio::co_spawn(executor, askInto(dns, question, std::move(dnsServers)), asio::detached);
    Asking device{{udp::endpoint(address, sources.mdnsPort)}, false, false, multicastDnsDeadline};
    auto name = co_await ask(question, std::move(device));
    if (name.empty()) {
        co_await dns->found.wait();
        name = std::move(dns->name);
    }
    co_return name;
}

} // namespace discovery
