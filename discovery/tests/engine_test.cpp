#include "discovery/engine.h"
#include "discovery/sweep.h"
#include "loopback.h"
#include "name_responder.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/steady_timer.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <memory>
#include <ranges>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

using namespace std::chrono_literals;

TEST(Engine, StoppingMidSweepEndsAtOnceAndClosesEverySocket) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    // Every host accepts and then says nothing, so fifty probes sit in their exchange.
    loopback::Server muteHosts(loopback::Reply{{}, true}, "0.0.0.0", 80);
    auto before = loopback::openDescriptors();

    auto engine = std::make_unique<discovery::Engine>();
    asio::co_spawn(engine->executor(), discovery::scanNetwork("127.0.0", engine->resultsChan()),
                   asio::detached);
    ASSERT_TRUE(muteHosts.waitForVisits(50, 2s));

    auto start = loopback::Clock::now();
    engine.reset();
    // Well within the 800 ms the probes' deadline would take, under Wine on a busy machine too.
    EXPECT_LT(loopback::Clock::now() - start, 500ms);

    EXPECT_TRUE(muteHosts.waitUntilAllClosed(2s)) << "a probe's socket outlived the engine";
    EXPECT_EQ(loopback::openDescriptors(), before);
    // Fifty at first; more only if the first ones' deadlines passed before the stop, as on a
    // slow start under Wine or emulation. None after it.
    auto seenAtStop = muteHosts.visits().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(muteHosts.visits().size(), seenAtStop) << "a probe started after the engine stopped";
    EXPECT_LE(muteHosts.mostOpenAtOnce(), 50);
}

// Closing the window while devices' names are still asked: their shared sockets end with
// the engine, as every other.
TEST(Engine, StoppingWhileNamesAreAskedClosesTheirSockets) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
    loopback::Server everyHost(loopback::Reply{{{0ms, "Quendra Basic\n"}}}, "0.0.0.0", 80);
    loopback::NameResponder unanswering(
        [](const std::string&) { return std::vector<std::string>{}; });
    auto before = loopback::openDescriptors();

    auto engine = std::make_unique<discovery::Engine>();
    // Nothing reads the results: fifty devices wait to hand theirs over, their names asked.
    asio::co_spawn(engine->executor(),
                   discovery::scanNetwork("127.0.0", engine->resultsChan(), discovery::httpPort,
                                          discovery::NameSources{discovery::multicastDnsPort,
                                                                 {unanswering.endpoint()}}),
                   asio::detached);
    ASSERT_TRUE(everyHost.waitForVisits(50, 5s));
    for (auto until = loopback::Clock::now() + 5s;
         unanswering.queriesSeen() < 50 && loopback::Clock::now() < until;)
        std::this_thread::sleep_for(10ms);
    ASSERT_GE(unanswering.queriesSeen(), 50);
    engine.reset();
    EXPECT_TRUE(everyHost.waitUntilAllClosed(2s));
    EXPECT_EQ(loopback::openDescriptors(), before);
}

// A user taps "Scan Subnet" again and again on a large network, at a desktop's limit of 1024
// descriptors: every sweep lists all 254 devices, every device has its name each time
// (half by mDNS, half from the second DNS server, after a first that never answers), and
// the names' sockets stay the same few however many lookups are pending.
TEST(Engine, SweepsInARowListEveryDeviceAndNameAtADesktopsDescriptorLimit) {
    if (auto reason = loopback::enterPrivateNetwork())
        GTEST_SKIP() << *reason;
#ifndef _WIN32
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 1024);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
#endif
    constexpr int sweeps = 30;
    constexpr int devices = 254;
    loopback::Server everyHost(loopback::Reply{{{0ms, "HTTP/1.0 200 OK\r\n\r\nQuendra Basic\n"}}},
                               "0.0.0.0", 80);
    auto hostAsked = [](const std::string& query) {
        auto question = loopback::questionOf(query);
        return std::stoi(question.substr(0, question.find('.')));
    };
    auto nameOf = [](int host, const char* domain) {
        return "device-" + std::to_string(host) + domain;
    };
    loopback::NameResponder multicastDns(
        [&](const std::string& query) {
            int host = hostAsked(query);
            return host % 2 ? std::vector{loopback::pointerAnswer(query, nameOf(host, ".local"))}
                            : std::vector<std::string>{};
        },
        "0.0.0.0", discovery::multicastDnsPort);
    loopback::NameResponder unanswering(
        [](const std::string&) { return std::vector<std::string>{}; });
    loopback::NameResponder dns([&](const std::string& query) {
        return std::vector{loopback::pointerAnswer(query, nameOf(hostAsked(query), ".lan"))};
    });
    discovery::NameSources sources{discovery::multicastDnsPort,
                                   {unanswering.endpoint(), dns.endpoint()}};
    loopback::StallWatch stalls;
    auto before = loopback::openDescriptors().size();

    // Touched on the engine's thread only, and read once it has ended.
    std::vector<std::set<std::string>> devicesOfSweep(1);
    std::map<std::string, std::multiset<std::string>> namesOf;
    int namesSeen = 0;
    std::vector<std::size_t> descriptorsAfterSweep;
    auto engine = std::make_unique<discovery::Engine>();
    auto reader = [&]() -> asio::awaitable<void> {
        for (;;) {
            auto [error, result] = co_await engine->resultsChan().async_receive(discovery::noThrow);
            if (error)
                co_return;
            if (!result.Name.empty()) {
                devicesOfSweep.back().insert(result.IP);
            } else if (!result.IP.empty()) {
                namesOf[result.IP].insert(result.HostName);
                ++namesSeen;
            } else {
                devicesOfSweep.emplace_back();
            }
        }
    };
    std::promise<void> done;
    auto sweepsInARow = [&]() -> asio::awaitable<void> {
        for (int sweep = 0; sweep < sweeps; ++sweep) {
            co_await discovery::scanNetwork("127.0.0", engine->resultsChan(), discovery::httpPort,
                                            sources);
            descriptorsAfterSweep.push_back(loopback::openDescriptors().size());
        }
        // The last names come 1 s after their lines.
        asio::steady_timer pause(engine->executor());
        for (auto until = loopback::Clock::now() + 10s;
             namesSeen < sweeps * devices && loopback::Clock::now() < until;) {
            pause.expires_after(50ms);
            co_await pause.async_wait(discovery::noThrow);
        }
        done.set_value();
    };
    asio::co_spawn(engine->executor(), reader(), asio::detached);
    asio::co_spawn(engine->executor(), sweepsInARow(), asio::detached);
    ASSERT_EQ(done.get_future().wait_for(240s), std::future_status::ready);
    engine.reset();

    std::set<std::string> everyDevice;
    for (int host = 1; host <= devices; ++host)
        everyDevice.insert("127.0.0." + std::to_string(host));
    // Three for names at most (mDNS's, DNS's over IPv4, over IPv6); the sweep's own are
    // closed, though the fixture's ends of its last fifty may still be closing.
    for (std::size_t sweep = 0; sweep < descriptorsAfterSweep.size(); ++sweep)
        EXPECT_LE(descriptorsAfterSweep[sweep], before + 3 + 50) << "after sweep " << sweep + 1;
    ASSERT_EQ(devicesOfSweep.size(), sweeps + 1u);
    auto expectedName = [&](int host) { return nameOf(host, host % 2 ? ".local" : ".lan"); };
    bool whole = std::ranges::all_of(devicesOfSweep | std::views::take(sweeps),
                                     [&](const auto& found) { return found == everyDevice; });
    for (int host = 1; host <= devices; ++host) {
        const auto& names = namesOf["127.0.0." + std::to_string(host)];
        whole = whole && names.size() == std::size_t{sweeps} &&
                names.count(expectedName(host)) == std::size_t{sweeps};
    }
    // The fixture's hosts have 0.8 s to answer, and its responders 1 to 1.5 s: a machine
    // that kept the test's threads waiting a good part of that leaves nothing to judge but
    // the descriptors, above.
    if (!whole && stalls.longest() >= 200ms)
        GTEST_SKIP() << "this machine kept the test's threads from running for up to "
                     << stalls.longest().count() << " ms at once, and a host or responder "
                     << "may have answered too late for that alone";
    for (int sweep = 0; sweep < sweeps; ++sweep)
        EXPECT_EQ(devicesOfSweep[sweep].size(), everyDevice.size()) << "sweep " << sweep + 1;
    for (int host = 1; host <= devices; ++host) {
        auto ip = "127.0.0." + std::to_string(host);
        auto expected = expectedName(host);
        EXPECT_EQ(namesOf[ip].count(expected), std::size_t{sweeps}) << ip << " named " << expected;
        EXPECT_EQ(namesOf[ip].size(), std::size_t{sweeps}) << ip;
    }
}

} // namespace
