#include "discovery/host_name.h"
#include "discovery/name_servers.h"
#include "loopback.h"
#include "name_responder.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include "avahi_daemon.h"
#include "dnsmasq.h"
#endif

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using loopback::Lie;
using loopback::NameResponder;
using loopback::pointerAnswer;

struct Found {
    std::string name;
    Clock::duration after;
};

// Runs one lookup to its end on an io_context of its own. The coroutine writes to locals by
// reference, which is sound because run() returns only when no work is left, before those locals
// go.
Found findName(const std::string& address, discovery::NameSources sources) {
    asio::io_context io;
    Found found;
    auto start = Clock::now();
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            found.name = co_await discovery::findHostName(asio::ip::make_address_v4(address),
                                                          std::move(sources));
            // Taken inside the coroutine, so that the time excludes whatever run() still has to
            // finish after the lookup.
            found.after = Clock::now() - start;
        },
        asio::detached);
    io.run();
    return found;
}

NameResponder::Answer answering(std::optional<std::string> name, Lie lie = {}) {
    // Captures by value: the responder calls this long after the arguments of answering are gone.
    return [=](const std::string& query) {
        return std::vector<std::string>{pointerAnswer(query, name, lie)};
    };
}
// An empty list means that no datagram is sent back, unlike a negative answer, which does arrive
// and can end the wait early.
const NameResponder::Answer silent = [](const std::string&) { return std::vector<std::string>{}; };

// Each source alone, both, and neither: mDNS's name is taken as soon as it comes, DNS's
// only once mDNS has had its second, and without either the lookup gives up within 1.5 s.
TEST(HostName, TakesMulticastDnsFirstThenDns) {
    struct Case {
        const char* what;
        NameResponder::Answer device, server;
        std::string expected;
        Clock::duration notBefore, notAfter;
    };
    // The bounds leave 100 ms for timer error: a name from DNS that waits for mDNS's second may
    // come from 900 ms on, and giving up at 1.5 s is accepted from 1400 ms. A negative mDNS answer
    // ends that wait, so its lower bound is 0.
    Case cases[] = {
        {"mDNS alone", answering("kitchen-sensor.local"), silent, "kitchen-sensor.local", 0ms, 500ms},
        {"mDNS and DNS", answering("kitchen-sensor.local"), answering("kitchen-sensor.lan"),
         "kitchen-sensor.local", 0ms, 500ms},
        {"DNS alone", silent, answering("kitchen-sensor.lan"), "kitchen-sensor.lan", 900ms, 1400ms},
        {"DNS, mDNS saying it has none", answering(std::nullopt), answering("kitchen-sensor.lan"),
         "kitchen-sensor.lan", 0ms, 500ms},
        {"neither: DNS has no such name", silent, answering(std::nullopt, {.rcode = 3}), "", 900ms, 1400ms},
        {"neither: a resolver that never answers", silent, silent, "", 1400ms, 2000ms},
    };
    for (const auto& c : cases) {
        NameResponder device(c.device), server(c.server);
        // The device is asked at the looked-up address itself, on the responder's port in place of
        // the standard mDNS one.
        auto found = findName("127.0.0.1", {device.port(), {server.endpoint()}});
        EXPECT_EQ(found.name, c.expected) << c.what;
        EXPECT_GE(found.after, c.notBefore) << c.what;
        EXPECT_LE(found.after, c.notAfter + 1s) << c.what; // a slow machine's margin
    }
}

TEST(HostName, AsksTheDeviceTwiceAndTheServersInTurn) {
    NameResponder device(silent), first(silent), second(silent);
    auto found = findName("127.0.0.1", {device.port(), {first.endpoint(), second.endpoint()}});
    EXPECT_EQ(found.name, "");
    EXPECT_EQ(device.queriesSeen(), 2);
    // Three queries in turn over two servers go to the first, the second and the first again,
    // hence 2 and 1.
    EXPECT_EQ(first.queriesSeen(), 2);
    EXPECT_EQ(second.queriesSeen(), 1);
}

// Each server is asked in turn, whatever its address family: one that never answers, of
// either family, listed first leaves the next the time to answer within the 1.5 s.
TEST(HostName, AsksTheServersOfBothAddressFamilies) {
    struct Case {
        const char* what;
        std::string unansweringAt, answeringAt;
    };
    const Case cases[] = {
        {"an IPv6 server that never answers, then an IPv4 one", "::1", "127.0.0.1"},
        {"an IPv4 server that never answers, then an IPv6 one", "127.0.0.1", "::1"},
    };
    for (const auto& c : cases) {
        std::optional<NameResponder> unanswering, server;
        try {
            unanswering.emplace(silent, c.unansweringAt);
            server.emplace(answering("kitchen-sensor.lan"), c.answeringAt);
        } catch (const std::system_error& error) {
            GTEST_SKIP() << "no IPv6 on loopback here (::1): " << error.what();
        }
        NameResponder device(silent);
        auto found =
            findName("127.0.0.1", {device.port(), {unanswering->endpoint(), server->endpoint()}});
        EXPECT_EQ(found.name, "kitchen-sensor.lan") << c.what;
        EXPECT_EQ(unanswering->queriesSeen(), 1) << c.what; // first, and answered next
        EXPECT_GE(found.after, 900ms) << c.what;            // mDNS's second
        EXPECT_LE(found.after, 1500ms + 1s) << c.what;      // a slow machine's margin
    }
}

// A server this computer has no route to (Windows lists fec0:0:0:ffff::1 where IPv6 has
// no DNS server) leaves its turns to the others.
TEST(HostName, SkipsAServerItCannotReach) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    NameResponder device(silent), reachable(silent);
    asio::ip::udp::endpoint unreachable(asio::ip::make_address("fec0:0:0:ffff::1"), 53);
    auto found = findName("127.0.0.1", {device.port(), {unreachable, reachable.endpoint()}});
    EXPECT_EQ(found.name, "");
    EXPECT_EQ(reachable.queriesSeen(), 3) << "at 0, 0.5 and 1 s";
}

// A responder may answer from another address of its interface; a DNS server may not, and
// what is not an answer to the query is ignored, whoever sends it.
TEST(HostName, TakesOnlyAnswersToItsQuery) {
    {
        NameResponder device(answering("kitchen-sensor.local"), "127.0.0.1", 0, "127.0.0.2");
        EXPECT_EQ(findName("127.0.0.1", {device.port(), {}}).name, "kitchen-sensor.local");
    }
    {
        NameResponder device(silent), server(answering("spoofed.lan"), "127.0.0.1", 0, "127.0.0.2");
        EXPECT_EQ(findName("127.0.0.1", {device.port(), {server.endpoint()}}).name, "");
    }
    // Sends every wrong datagram before the right one, so the lookup has to go on listening after
    // each. The false answers carry names of their own, so a failure shows which one was believed.
    // The cut query holds the 12-byte DNS header and only part of the question; the whole query
    // sent back is a question, not a response.
    auto liesThenTruth = [](const std::string& query) {
        return std::vector<std::string>{
            pointerAnswer(query, "other-id.local", {.idOffset = 1}),
            pointerAnswer(query, "other-question.local", {.question = "9.0.0.127.in-addr.arpa"}),
            pointerAnswer(query, "multicast-form.local", {.noQuestion = true}),
            query.substr(0, 20),
            query,
            pointerAnswer(query, "kitchen-sensor.local"),
        };
    };
    NameResponder device(liesThenTruth);
    EXPECT_EQ(findName("127.0.0.1", {device.port(), {}}).name, "kitchen-sensor.local");
}

// On a busy machine the engine's thread can be kept from running past its queries'
// deadlines: it then finds them passed and their answers waiting, at once. Every answer
// that came is taken all the same.
TEST(HostName, TakesTheAnswersThatCameWhileItWasKeptFromRunning) {
    constexpr int lookups = 50;
    NameResponder device(answering("kitchen-sensor.local"));
    asio::io_context io;
    std::vector<std::string> names;
    for (int i = 0; i < lookups; ++i)
        asio::co_spawn(
            io,
            [&]() -> asio::awaitable<void> {
                names.push_back(co_await discovery::findHostName(
                    asio::ip::make_address_v4("127.0.0.1"), {device.port(), {}}));
            },
            asio::detached);
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
            asio::steady_timer poll(io);
            while (device.queriesSeen() < lookups) {
                poll.expires_after(1ms);
                co_await poll.async_wait(asio::use_awaitable);
            }
            // Kept from running past the 1 s the device has to answer in.
            std::this_thread::sleep_for(1500ms);
        },
        asio::detached);
    io.run();
    EXPECT_EQ(names, std::vector<std::string>(lookups, "kitchen-sensor.local"));
}

TEST(HostName, ReadsTheResolversNameServers) {
    auto servers = discovery::nameServersIn("# generated\n"
                                            "search lan\n"
                                            "nameserver 192.168.1.1\n"
                                            "nameserver   fe80::1%1  # the router\n"
                                            "nameserver not-an-address\n"
                                            ";nameserver 10.0.0.1\n"
                                            "nameserver 127.0.0.53\n"
                                            "nameserver 9.9.9.9\n");
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers[0], asio::ip::udp::endpoint(asio::ip::make_address("192.168.1.1"), 53));
    EXPECT_TRUE(servers[1].address().is_v6());
    EXPECT_EQ(servers[2], asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.53"), 53));
}

#ifndef _WIN32
// A real DNS server: Debian's dnsmasq, on loopback, answering PTR for one address.
TEST(HostName, FindsTheNameARealDnsServerGives) {
    // The server must be told its port before it starts. Binding to port 0 makes the system pick a
    // free one, and the probe closes when the lambda returns, so that dnsmasq can bind it.
    auto port = [] {
        asio::io_context io;
        asio::ip::udp::socket probe(io, {asio::ip::make_address("127.0.0.1"), 0});
        return probe.local_endpoint().port();
    }();
    loopback::Dnsmasq server("127.0.0.1", port, {{"127.0.0.23", "kitchen-sensor.lan"}});
    if (server.unavailable())
        GTEST_SKIP() << *server.unavailable();
    // A silent device forces the lookup to go on to DNS.
    NameResponder device(silent);
    asio::ip::udp::endpoint dns(asio::ip::make_address("127.0.0.1"), port);
    EXPECT_EQ(findName("127.0.0.23", {device.port(), {dns}}).name, "kitchen-sensor.lan");
    EXPECT_EQ(findName("127.0.0.24", {device.port(), {dns}}).name, "");
}

// A real mDNS responder, in a network of this test's own: Debian's avahi-daemon, which
// answers from the interface's first address. Its name is taken where the DNS server,
// dnsmasq, knows one too.
TEST(HostName, FindsTheNameARealMulticastDnsResponderGives) {
    // This comes before the daemons start, so that they run inside the new network, where the
    // fixed DNS and mDNS ports are not taken by the machine's own services.
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    loopback::AvahiDaemon responder(
        {{"127.0.0.23", "kitchen-sensor.local"}, {"127.0.0.24", "porch-light.local"}});
    if (responder.unavailable())
        GTEST_SKIP() << *responder.unavailable();
    loopback::Dnsmasq server("127.0.0.53", 53, {{"127.0.0.23", "kitchen.lan"}});
    if (server.unavailable())
        GTEST_SKIP() << *server.unavailable();
    discovery::NameSources sources{discovery::multicastDnsPort,
                                   {{asio::ip::make_address("127.0.0.53"), 53}}};
    EXPECT_EQ(findName("127.0.0.23", sources).name, "kitchen-sensor.local");
    // Only the mDNS responder knows .24, and neither daemon knows .25.
    EXPECT_EQ(findName("127.0.0.24", sources).name, "porch-light.local");
    EXPECT_EQ(findName("127.0.0.25", sources).name, "");
}
#endif

} // namespace
