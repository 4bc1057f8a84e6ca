/*
 * Turns a fixed list of scenarios, each an array of behaviours indexed by host number, into what a
 * benchmark run needs. The serving side opens port 80 on the hosts that accept and plays each
 * one's behaviour in coroutines on a single thread, so they share no locks. Silent and refusing
 * hosts get no listener; only the firewall rules, which must be loaded separately, tell the two
 * apart. The ideal time is worked out from the same array, without any network.
 */
#include "lab.h"

#include "discovery/scan_result.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read_until.hpp>
#include <asio/signal_set.hpp>
#include <asio/write.hpp>

#include <queue>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>

namespace lab {
namespace {

constexpr int firstHost = 1;
constexpr int lastHost = 254;
constexpr std::size_t slots = 50;
constexpr auto silentTime = std::chrono::milliseconds(500);
constexpr auto muteTime = std::chrono::milliseconds(800);
constexpr int floodLines = 100;
constexpr std::size_t floodLineBytes = 64 * 1024;

std::string address(int host) {
    return "127.0.0." + std::to_string(host);
}

// Fills index 0 too, which the loops over hosts skip. Other behaviours leave knownDevices at 0, so
// a caller that adds devices must set it.
Scenario uniform(std::string_view name, std::string_view description, Host host) {
    Scenario scenario{name, description, {}};
    scenario.hosts.fill(host);
    if (host == Host::Device)
        scenario.knownDevices = lastHost;
    return scenario;
}

Scenario homeNetwork() {
    Scenario scenario =
        uniform("home", "5 devices, 20 web servers, 5 refusing, rest silent", Host::Silent);
    // The three lists must not overlap, as a later one would overwrite an earlier one and
    // knownDevices would be wrong. They cover 30 hosts, which leaves 224 silent.
    for (int host : {10, 23, 64, 150, 201})
        scenario.hosts[host] = Host::Device;
    for (int host = 100; host < 120; ++host)
        scenario.hosts[host] = Host::WebServer;
    for (int host : {1, 2, 50, 120, 254})
        scenario.hosts[host] = Host::Refusing;
    scenario.knownDevices = 5;
    return scenario;
}

// For long runs of many sweeps: each ends in about half a second, with devices, hosts that
// answer as other web servers, a few silent ones and the rest refusing.
Scenario mixed() {
    Scenario scenario =
        uniform("mixed", "20 devices, 10 web servers, 5 silent, the rest refusing", Host::Refusing);
    for (int host = 10; host <= 200; host += 10)
        scenario.hosts[host] = Host::Device;
    for (int host = 211; host <= 220; ++host)
        scenario.hosts[host] = Host::WebServer;
    for (int host : {3, 77, 133, 199, 250})
        scenario.hosts[host] = Host::Silent;
    scenario.knownDevices = 20;
    return scenario;
}

Scenario flood() {
    Scenario scenario =
        uniform("flood", "50 hosts send 100 lines of 64 KiB, the rest refuse", Host::Refusing);
    // The range is half open: it skips unused index 0 and fills hosts 1 to 50.
    std::fill(scenario.hosts.begin() + 1, scenario.hosts.begin() + 51, Host::Flood);
    return scenario;
}

std::string page(int host) {
    const char* title = host % 2 ? "Quendra Basic" : "Trevix Sensor";
    return std::string("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><head><title>") +
           title + "</title></head>\n<body>Status: ready</body></html>\n";
}

const std::string webPage = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n"
                            "<html><head><title>Home Router</title></head>\n<body></body></html>\n";

// Takes the socket by value, so the coroutine owns it and every return closes it. A request that
// passes 4096 bytes without a blank line ends in an error, and so in a close.
asio::awaitable<void> answer(asio::ip::tcp::socket socket, Host behaviour, int host) {
    std::string request;
    auto [readError, length] = co_await asio::async_read_until(
        socket, asio::dynamic_buffer(request, 4096), "\r\n\r\n", discovery::noThrow);
    // The client is gone; in this Asio a read after end of stream can stay pending for ever.
    if (readError)
        co_return;
    if (behaviour == Host::Device || behaviour == Host::WebServer) {
        // A local copy, because the buffer handed to async_write must stay alive while the
        // coroutine is suspended.
        auto reply = behaviour == Host::Device ? page(host) : webPage;
        co_await asio::async_write(socket, asio::buffer(reply), discovery::noThrow);
    } else if (behaviour == Host::Flood) {
        // 65,535 letters and the newline make exactly 64 KiB; a host sends 100 of them, 6.25 MiB.
        std::string line(floodLineBytes - 1, 'x');
        line += '\n';
        for (int i = 0; i < floodLines; ++i) {
            auto [error, written] =
                co_await asio::async_write(socket, asio::buffer(line), discovery::noThrow);
            if (error)
                co_return;
        }
    }
    // Mute hosts, and the others once they are done, wait for the client to close.
    asio::error_code ignored;
    // Closing only the sending side gives the client its end of stream while this side can still
    // read. A mute host must skip this, or the client would see the exchange end before its
    // deadline.
    if (behaviour != Host::Mute)
        socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    char sink[512];
    for (;;) {
        auto [error, n] = co_await socket.async_read_some(asio::buffer(sink), discovery::noThrow);
        if (error)
            co_return;
    }
}

// Each connection gets its own coroutine, so a slow or mute exchange does not hold up the next
// accept. A failed accept is passed over and the loop goes on.
asio::awaitable<void> listen(asio::ip::tcp::acceptor acceptor, Host behaviour, int host) {
    for (;;) {
        auto [error, socket] = co_await acceptor.async_accept(discovery::noThrow);
        if (!error)
            asio::co_spawn(acceptor.get_executor(), answer(std::move(socket), behaviour, host),
                           asio::detached);
    }
}

bool listens(Host host) {
    return host != Host::Silent && host != Host::Refusing;
}

} // namespace

// Built on the first call and never changed afterwards, so pointers from findScenario stay valid
// until the program exits.
const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> all{
        uniform("silent", "all 254 silent (SYN dropped)", Host::Silent),
        uniform("mute", "all 254 accept and never answer", Host::Mute),
        homeNetwork(),
        uniform("refusing", "all 254 refuse", Host::Refusing),
        uniform("answering", "all 254 answer as devices at once", Host::Device),
        flood(),
        mixed(),
    };
    return all;
}

const Scenario* findScenario(std::string_view name) {
    auto& all = scenarios();
    auto found = std::ranges::find(all, name, &Scenario::name);
    return found == all.end() ? nullptr : &*found;
}

// Plays the sweep through without waiting. The heap holds when each slot falls free, earliest on
// top, and each host takes that slot. With 254 silent hosts, five rounds of 50 and a sixth of 4
// give 6 x 500 = 3000 ms; the home scenario's 224 need five rounds, 2500 ms.
std::chrono::milliseconds idealSweepTime(const Scenario& scenario) {
    using std::chrono::milliseconds;
    std::priority_queue<milliseconds, std::vector<milliseconds>, std::greater<>> busyUntil;
    milliseconds end{0};
    for (int host = firstHost; host <= lastHost; ++host) {
        milliseconds start{0};
        // Until 50 hosts have been placed there is a free slot, so they start at 0.
        if (busyUntil.size() == slots) {
            start = busyUntil.top();
            busyUntil.pop();
        }
        auto behaviour = scenario.hosts[host];
        auto finish = start + (behaviour == Host::Silent ? silentTime
                               : behaviour == Host::Mute ? muteTime
                                                         : milliseconds{0});
        busyUntil.push(finish);
        end = std::max(end, finish);
    }
    return end;
}

std::string firewallRules(const Scenario& scenario) {
    std::string silent;
    for (int host = firstHost; host <= lastHost; ++host)
        if (scenario.hosts[host] == Host::Silent)
            silent += (silent.empty() ? "" : ", ") + address(host);
    // Without silent hosts there is nothing to drop, and the caller gets an empty string instead
    // of a table.
    if (silent.empty())
        return {};
    return "table inet lab {\n  chain input {\n    type filter hook input priority 0;\n"
           "    ip daddr { " +
           silent + " } tcp dport 80 tcp flags syn drop\n  }\n}\n";
}

int serve(const Scenario& scenario) {
    asio::io_context io(1);
    for (int host = firstHost; host <= lastHost; ++host) {
        if (!listens(scenario.hosts[host]))
            continue;
        // Throws if the address cannot be bound, for instance without the right to use port 80, so
        // "ready" is not printed for a lab that is only partly up.
        asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address_v4(address(host)), 80});
        acceptor.listen(asio::socket_base::max_listen_connections);
        asio::co_spawn(io, listen(std::move(acceptor), scenario.hosts[host], host), asio::detached);
    }
    // Also keeps a lab without listeners running until it is told to end.
    asio::signal_set endSignals(io, SIGINT, SIGTERM);
    endSignals.async_wait([&](auto...) { io.stop(); });
    // Printed only after every acceptor listens. Clients that connect before io.run() wait in the
    // kernel's queue. The flush matters when stdout is a pipe, where the line would otherwise stay
    // in the buffer while the lab runs.
    std::puts("ready");
    std::fflush(stdout);
    io.run();
    return 0;
}

} // namespace lab
