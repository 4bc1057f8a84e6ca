/*
 * Looks up a host's name with an mDNS and a DNS query running side by side on the caller's
 * executor. The DNS half is a detached coroutine that leaves its result in shared state; the mDNS
 * half is awaited directly. An mDNS name wins, and only an empty one makes the caller wait for
 * DNS.
 */
#include "discovery/host_name.h"

#include "discovery/dns_message.h"
#include "discovery/name_queries.h"
#include "discovery/signal.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/this_coro.hpp>

#include <algorithm>
#include <chrono>
#include <memory>

namespace discovery {
namespace {

using namespace std::chrono_literals;
using asio::ip::udp;

constexpr auto multicastDnsDeadline = 1000ms;
// Turns start at 0, 500 and 1000 ms, so three reachable servers get one each.
constexpr auto dnsDeadline = 1500ms;

/// A lookup's answer, for a coroutine that waits for it.
struct PendingName {
    explicit PendingName(const asio::any_io_executor& executor) : found(executor) {}
    std::string name;
    Signal found;
};

// Shares ownership of `pending`, as findHostName may return first with an mDNS name. The name is
// stored before the signal, so a woken waiter finds it complete.
asio::awaitable<void> askInto(std::shared_ptr<PendingName> pending, std::string question,
                              Asking asking) {
    auto& servers = NameQueries::of(co_await asio::this_coro::executor, NameQueries::Kind::dns);
    pending->name = co_await servers.ask(std::move(question), std::move(asking));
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
    auto& responders = NameQueries::of(executor, NameQueries::Kind::multicastDns);
    auto name = co_await responders.ask(question, std::move(device));
    if (name.empty()) {
        // After a silent mDNS second, DNS has about 500 ms left.
        co_await dns->found.wait();
        name = std::move(dns->name);
    }
    co_return name;
}

} // namespace discovery
