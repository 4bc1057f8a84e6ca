#include "discovery/name_queries.h"

#include "discovery/dns_message.h"
#include "discovery/scan_result.h"

#include <asio/buffer.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/execution/context.hpp>
#include <asio/execution_context.hpp>
#include <asio/post.hpp>
#include <asio/query.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <tuple>

namespace discovery {
namespace {

using namespace std::chrono_literals;
using asio::ip::udp;
using Clock = std::chrono::steady_clock;

constexpr auto askAgainAfter = 500ms;
// The largest mDNS message (RFC 6762, 17); a DNS answer over UDP is smaller.
constexpr std::size_t maxDatagramBytes = 9000;
// Half the IDs, so that a free one is drawn at once. Far more than a user's sweeps can have
// pending: 254 devices each, for at most 1.5 s.
constexpr std::size_t maxPending = 32768;
// The answers to a sweep's burst of queries wait in one socket's buffer until the engine's
// thread reads them: the largest the system grants (Linux, up to twice net.core.rmem_max).
constexpr int receiveBufferBytes = 4 * 1024 * 1024;
// About as many datagrams as that holds: a sender that never stops cannot keep the thread
// reading them.
constexpr std::size_t maxWaitingDatagrams = 4096;

// Windows reports an earlier datagram's "port unreachable" on the next receive.
bool windowsEarlierUnreachable(const asio::error_code& error) {
    return error == asio::error::connection_refused || error == asio::error::connection_reset;
}

std::uint16_t randomId() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<std::uint16_t>(generator());
}

/// The program's queries of each kind, one set for each io_context.
class QueriesService : public asio::execution_context::service {
public:
    static inline asio::execution_context::id id;

    explicit QueriesService(asio::execution_context& context)
        : asio::execution_context::service(context) {}

    NameQueries multicastDns, dns;

private:
    void shutdown() override {
        multicastDns.shutdown();
        dns.shutdown();
    }
};

} // namespace

struct NameQueries::Pending {
    std::string_view question;
    const Asking& asking;
    asio::steady_timer nextTurn; // cancelled when the answer comes
    std::optional<std::string> answer = {};
};

/// A query's ID, free while the query is pending, and its place in the table.
class NameQueries::Registration {
public:
    Registration(NameQueries& queries, Pending& query) : queries(queries) {
        do
            id = randomId();
        while (queries.pending.contains(id));
        queries.pending.emplace(id, &query);
    }
    ~Registration() {
        queries.pending.erase(id);
        queries.closeIfIdle();
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    std::uint16_t id;

private:
    NameQueries& queries;
};

NameQueries& NameQueries::of(const asio::any_io_executor& executor, Kind kind) {
    auto& service =
        asio::use_service<QueriesService>(asio::query(executor, asio::execution::context));
    return kind == Kind::multicastDns ? service.multicastDns : service.dns;
}

asio::awaitable<std::string> NameQueries::ask(std::string question, Asking asking) {
    if (asking.targets.empty() || ended || pending.size() >= maxPending)
        co_return std::string();
    auto executor = co_await asio::this_coro::executor;
    Pending query{question, asking, asio::steady_timer(executor)};
    Registration registration(*this, query);
    auto datagram = pointerQuery(registration.id, question, asking.recursion);
    auto deadline = Clock::now() + asking.deadline;
    auto next = Clock::now();
    std::size_t failedInARow = 0;
    for (std::size_t turn = 0; !query.answer && Clock::now() < deadline; ++turn) {
        const auto& target = asking.targets[turn % asking.targets.size()];
        asio::error_code error = asio::error::address_family_not_supported;
        if (auto socket = socketFor(target, executor))
            std::tie(error, std::ignore) =
                co_await socket->async_send_to(asio::buffer(datagram), target, noThrow);
        if (query.answer)
            break;
        // A server that cannot be reached from here (no route, no such family) leaves its
        // turn to the next at once; once every one failed, the turn's time passes.
        if (error && ++failedInARow < asking.targets.size())
            continue;
        failedInARow = 0;
        next += askAgainAfter;
        query.nextTurn.expires_at(std::min(next, deadline));
        co_await query.nextTurn.async_wait(noThrow);
    }
    // An engine kept from its thread (a busy machine) finds its deadlines passed and its
    // answers waiting at once: those that came are taken before any query gives up, the
    // socket's, and one the receiving coroutine read just before, handed over behind this.
    if (!query.answer) {
        takeWaiting();
        co_await asio::post(executor, asio::use_awaitable);
    }
    co_return query.answer.value_or(std::string());
}

void NameQueries::shutdown() {
    // The receiving coroutines hold their sockets until the io_context destroys them.
    ended = true;
    v4.reset();
    v6.reset();
}

std::shared_ptr<NameQueries::Socket> NameQueries::socketFor(const udp::endpoint& target,
                                                            const asio::any_io_executor& executor) {
    auto& socket = target.address().is_v4() ? v4 : v6;
    if (socket || ended)
        return socket;
    auto opened = std::make_shared<Socket>(executor);
    asio::error_code error;
    opened->open(target.protocol(), error);
    if (!error)
        opened->bind(udp::endpoint(target.protocol(), 0), error);
    if (error)
        return nullptr;
    opened->set_option(asio::socket_base::receive_buffer_size(receiveBufferBytes), error);
    // For takeWaiting's reads; the receiving coroutine's are asynchronous all the same.
    opened->non_blocking(true, error);
    socket = opened;
    asio::co_spawn(executor, receive(std::move(opened)), asio::detached);
    return socket;
}

asio::awaitable<void> NameQueries::receive(std::shared_ptr<Socket> socket) {
    std::array<unsigned char, maxDatagramBytes> datagram;
    for (;;) {
        udp::endpoint sender;
        auto [error, received] =
            co_await socket->async_receive_from(asio::buffer(datagram), sender, noThrow);
        if (windowsEarlierUnreachable(error))
            continue;
        if (error)
            break;
        take(std::span(datagram.data(), received), sender);
    }
    // Closed while idle, or broken: the next query opens another.
    for (auto* open : {&v4, &v6})
        if (*open == socket)
            open->reset();
}

void NameQueries::takeWaiting() {
    std::array<unsigned char, maxDatagramBytes> datagram;
    for (const auto& socket : {v4, v6}) {
        for (std::size_t read = 0; socket && read < maxWaitingDatagrams; ++read) {
            asio::error_code error;
            udp::endpoint sender;
            auto received = socket->receive_from(asio::buffer(datagram), sender, 0, error);
            if (error && !windowsEarlierUnreachable(error))
                break; // would_block: nothing more is waiting
            if (!error)
                take(std::span(datagram.data(), received), sender);
        }
    }
}

void NameQueries::take(std::span<const unsigned char> datagram, const udp::endpoint& sender) {
    if (datagram.size() < 2)
        return;
    auto id = static_cast<std::uint16_t>(datagram[0] << 8 | datagram[1]);
    auto found = pending.find(id);
    if (found == pending.end() || found->second->answer)
        return;
    auto& query = *found->second;
    if (query.asking.answeredByTargetsOnly && !std::ranges::count(query.asking.targets, sender))
        return;
    auto answer = readPointerAnswer(datagram, id, query.question);
    if (answer.kind == PointerAnswer::Kind::Unrelated)
        return;
    query.answer = std::move(answer.name);
    query.nextTurn.cancel();
}

void NameQueries::closeIfIdle() {
    if (!pending.empty())
        return;
    for (auto* open : {&v4, &v6}) {
        if (*open) {
            asio::error_code ignored;
            (*open)->close(ignored);
            open->reset();
        }
    }
}

} // namespace discovery
