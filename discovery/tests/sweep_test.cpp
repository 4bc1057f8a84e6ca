#include "discovery/sweep.h"
#include "loopback.h"
#include "name_responder.h"

#include <asio/experimental/awaitable_operators.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace asio::experimental::awaitable_operators;
using loopback::Reply;

// Sweeps use the real port 80, so each test first moves into a network namespace of its
// own where only loopback exists.
class Sweep : public testing::Test {
protected:
    void SetUp() override {
        if (auto reason = loopback::enterPrivateNetwork())
            GTEST_SKIP() << *reason;
    }

    static loopback::Outcome sweep(const std::string& subnet,
                                   std::chrono::milliseconds readerDelay = 0ms) {
        return loopback::run(
            [=](discovery::ResultsChannel& resultsChan) {
                return discovery::scanNetwork(subnet, resultsChan);
            },
            readerDelay);
    }

    static bool isCompletion(const discovery::ScanResult& result) {
        return result.IP.empty() && result.Name.empty() && result.Msg == "Scan complete.";
    }
};

std::string host(int number) {
    return "127.0.0." + std::to_string(number);
}

TEST_F(Sweep, ProbesHostsOneTo254OnceWithAtMostFiftyAtOnce) {
    // Every host is a device, and a probe keeps its connection until its result is taken:
    // while the reader waits, the first fifty stay open and the fifty-first cannot start,
    // however slow the machine (emulated, or under Wine) is to open them.
    loopback::Server everyHost(Reply{{{0ms, "HTTP/1.0 200 OK\r\n\r\nQuendra Basic\n"}}}, "0.0.0.0",
                               80);
    auto outcome = sweep("127.0.0", 3s);

    ASSERT_TRUE(outcome.finished);
    ASSERT_FALSE(outcome.results.empty());
    EXPECT_TRUE(isCompletion(outcome.results.back()));
    std::multiset<std::string> probed, expected;
    auto visits = everyHost.visits();
    for (const auto& visit : visits)
        probed.insert(visit.hostAddress);
    for (int i = 1; i <= 254; ++i)
        expected.insert(host(i));
#ifdef _WIN32
    // Under Wine a connect is a round trip to the Wine server, and on a busy machine its
    // 500 ms timeout can pass before the connect was ever made: the host goes unprobed.
    for (const auto& address : probed)
        EXPECT_TRUE(expected.contains(address) && probed.count(address) == 1) << address;
#else
    EXPECT_EQ(probed, expected) << "hosts 1 to 254, each once, and neither 0 nor 255";
#endif
    // On a machine too busy to finish an exchange before its deadline, a host goes
    // unreported; none is reported twice.
    std::set<std::string> reported;
    for (auto result = outcome.results.begin(); result + 1 != outcome.results.end(); ++result)
        EXPECT_TRUE(expected.contains(result->IP) && reported.insert(result->IP).second)
            << result->IP;

    // Never more than fifty at once, and fifty while the reader waits: unless a busy machine
    // let a connect or an exchange pass its deadline, which frees that host's slot early.
    EXPECT_LE(everyHost.mostOpenAtOnce(), 50);
    if (reported.size() == 254) {
        EXPECT_EQ(everyHost.mostOpenAtOnce(), 50);
    }
    // The first fifty accepted are the fifty lowest hosts probed (1 to 50 but under Wine).
    std::vector<int> accepted;
    for (const auto& visit : visits)
        accepted.push_back(std::stoi(visit.hostAddress.substr(visit.hostAddress.rfind('.') + 1)));
    auto ascending = accepted;
    std::ranges::sort(ascending);
    ASSERT_GE(accepted.size(), 50u);
    EXPECT_TRUE(std::is_permutation(accepted.begin(), accepted.begin() + 50, ascending.begin()))
        << "hosts start in ascending order";
}

TEST_F(Sweep, ReportsEveryDeviceBeforeCompletion) {
    loopback::Server basic(Reply{{{0ms, "<title>Quendra Basic</title>\n"}}}, host(1), 80);
    loopback::Server trevix(Reply{{{100ms, "Trevix Sensor\n"}}}, host(100), 80);
    loopback::Server slowBasic(Reply{{{300ms, "QUENDRA BASIC\n"}}}, host(254), 80);
    loopback::Server plain(Reply{{{0ms, "HTTP/1.0 404 Not Found\r\n\r\n"}}}, host(42), 80);

    auto outcome = sweep("127.0.0");

    ASSERT_TRUE(outcome.finished);
    ASSERT_EQ(outcome.results.size(), 4u);
    EXPECT_TRUE(isCompletion(outcome.results.back()));
    std::set<std::pair<std::string, std::string>> devices;
    for (int i = 0; i < 3; ++i)
        devices.emplace(outcome.results[i].IP, outcome.results[i].Name);
    EXPECT_EQ(devices,
              (std::set<std::pair<std::string, std::string>>{{host(1), "Quendra Basic"},
                                                             {host(100), "Trevix Sensor"},
                                                             {host(254), "Quendra Basic"}}));
}

TEST_F(Sweep, TwoAtOnceBothComplete) {
    loopback::Server basic(Reply{{{0ms, "Quendra Basic\n"}}}, host(7), 80);
    auto outcome = loopback::run([](discovery::ResultsChannel& resultsChan) {
        return discovery::scanNetwork("127.0.0", resultsChan) &&
               discovery::scanNetwork("127.0.0", resultsChan);
    });

    ASSERT_TRUE(outcome.finished);
    ASSERT_EQ(outcome.results.size(), 4u);
    EXPECT_EQ(std::ranges::count_if(outcome.results, isCompletion), 2);
    EXPECT_EQ(std::ranges::count(outcome.results, host(7), &discovery::ScanResult::IP), 2);
    EXPECT_TRUE(isCompletion(outcome.results.back()));
}

TEST_F(Sweep, BusyReaderHoldsTheProbeUntilHandOver) {
    loopback::Server basic(Reply{{{0ms, "Quendra Basic\n"}}, true}, host(5), 80);
    constexpr auto readerDelay = 1500ms;

    auto outcome = sweep("127.0.0", readerDelay);

    ASSERT_TRUE(outcome.finished);
    ASSERT_EQ(outcome.results.size(), 2u);
    EXPECT_EQ(outcome.results[0].IP, host(5));
    EXPECT_TRUE(isCompletion(outcome.results[1]));
    EXPECT_GE(outcome.elapsed, readerDelay);
    ASSERT_TRUE(basic.waitUntilAllClosed(1s));
    // No margin needed: the result cannot be taken before the reader starts, nor the
    // connection closed before that, however late the sweep reached host 5.
    EXPECT_GE(*basic.visits().at(0).peerClosed, outcome.readerStarted)
        << "the probe closed its connection before its result was taken";
}

// Names arrive after their lines, mDNS's preferred to DNS's, from another address of the
// device too, each at most 2 s after its line (and a wide margin), also after "Scan
// complete."; and the next sweep asks again.
TEST_F(Sweep, NamesFollowTheirLinesAndHoldNothingBack) {
    std::vector<std::unique_ptr<loopback::Server>> devices;
    for (int number : {5, 6, 7, 8})
        devices.push_back(std::make_unique<loopback::Server>(Reply{{{0ms, "Quendra Basic\n"}}}, host(number), 80));
    std::mutex namesMutex;
    std::string kitchenName = "kitchen-sensor.local";
    // One responder for both named devices, since Wine binds a port only once on loopback;
    // it answers from another address of the interface.
    loopback::NameResponder multicastDns(
        [&](const std::string& query) {
            std::lock_guard lock(namesMutex);
            auto question = loopback::questionOf(query);
            auto name = question == "5.0.0.127.in-addr.arpa"   ? std::optional(kitchenName)
                        : question == "8.0.0.127.in-addr.arpa" ? std::optional<std::string>("porch.local")
                                                               : std::nullopt;
            return name ? std::vector<std::string>{loopback::pointerAnswer(query, name)}
                        : std::vector<std::string>{};
        },
        "0.0.0.0", discovery::multicastDnsPort, host(99));
    std::map<std::string, std::optional<std::string>> dnsNames{
        {"5.0.0.127.in-addr.arpa", "kitchen.lan"}, {"6.0.0.127.in-addr.arpa", "hall-sensor.lan"}};
    loopback::NameResponder dns(
        [&](const std::string& query) {
            auto name = dnsNames.find(loopback::questionOf(query));
            return std::vector<std::string>{
                loopback::pointerAnswer(query, name == dnsNames.end() ? std::nullopt : name->second,
                                        {.rcode = name == dnsNames.end() ? 3 : 0})};
        },
        host(1)); // Wine answers from 127.0.0.1 whatever loopback address a socket is bound to
    discovery::NameSources sources{discovery::multicastDnsPort, {dns.endpoint()}};
    auto sweepWithNames = [&] {
        return loopback::run(
            [&](discovery::ResultsChannel& resultsChan) {
                return discovery::scanNetwork("127.0.0", resultsChan, discovery::httpPort, sources);
            },
            0ms, 3s);
    };

    auto first = sweepWithNames();
    ASSERT_TRUE(first.finished);
    std::map<std::string, std::string> names;
    std::map<std::string, loopback::Clock::time_point> lineAt;
    bool completed = false;
    for (std::size_t i = 0; i < first.results.size(); ++i) {
        const auto& result = first.results[i];
        if (isCompletion(result)) {
            completed = true;
        } else if (!result.Name.empty()) {
            lineAt[result.IP] = first.takenAt[i];
        } else {
            ASSERT_TRUE(lineAt.contains(result.IP)) << result.IP << "'s name came before its line";
            EXPECT_TRUE(names.emplace(result.IP, result.HostName).second) << result.IP;
            EXPECT_LE(first.takenAt[i] - lineAt[result.IP], 2s + 1s) << result.IP;
        }
    }
    EXPECT_EQ(names, (std::map<std::string, std::string>{{host(5), "kitchen-sensor.local"},
                                                          {host(6), "hall-sensor.lan"},
                                                          {host(8), "porch.local"}}));
    EXPECT_TRUE(completed) << "the sweep's last line";

    {
        std::lock_guard lock(namesMutex);
        kitchenName = "pantry-sensor.local";
    }
    auto second = sweepWithNames();
    EXPECT_EQ(std::ranges::count_if(second.results,
                                    [&](const discovery::ScanResult& r) {
                                        return r.IP == host(5) && r.HostName == "pantry-sensor.local";
                                    }),
              1);
}

} // namespace
