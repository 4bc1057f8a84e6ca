// Measures sweeps of a lab scenario with devices' names asked, against the same sweep
// without, and how long each name takes after its line, for bench/names.sh. Inside the
// scenario's private network namespace, with its lab serving.
//
// usage: names_bench SCENARIO MODE, where MODE is
//   off        names not asked;
//   answering  half the hosts answer by mDNS (from 0.0.0.0:5353: those with an odd number of
//              tens, 10 to 19, 30 to 39...), and a DNS server on 127.0.0.1:53 answers for
//              every host, so the other half's names come from it;
//   never      nothing answers mDNS, and the DNS server never answers.
// Sweeps five times, and prints: scenario, mode, the median ms to "Scan complete.", devices
// and names of the last sweep, the most descriptors the process held at a "Scan complete."
// (while the names are still asked), then the median and the longest ms from a line to its
// name over all sweeps, for mDNS's names and for DNS's (-1: none).
#include "discovery/engine.h"
#include "discovery/sweep.h"
#include "name_responder.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/steady_timer.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The last octet of the address a PTR query asks about ("23.1.168.192.in-addr.arpa").
int hostAsked(const std::string& query) {
    auto question = loopback::questionOf(query);
    return std::atoi(question.substr(0, question.find('.')).c_str());
}

constexpr int sweeps = 5;

struct Timings {
    double sweepMs = 0;
    std::size_t devices = 0;
    std::size_t names = 0;
    std::size_t descriptors = 0; // at "Scan complete."
    std::vector<double> viaMulticastDns, viaDns; // ms from a line to its name
};

Timings sweep(std::optional<discovery::NameSources> names) {
    discovery::Engine engine;
    std::promise<Timings> done;
    auto start = Clock::now();
    auto reader = [&]() -> asio::awaitable<void> {
        Timings timings;
        std::map<std::string, Clock::time_point> lineAt;
        asio::steady_timer stop(engine.executor(), Clock::time_point::max());
        for (;;) {
            auto [error, result] = co_await engine.resultsChan().async_receive(discovery::noThrow);
            if (error)
                break;
            auto now = Clock::now();
            if (result.IP.empty()) {
                timings.sweepMs = std::chrono::duration<double, std::milli>(now - start).count();
                timings.descriptors = static_cast<std::size_t>(
                    std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                  std::filesystem::directory_iterator()));
                if (!names)
                    break;
                // Names come up to 1.5 s after their line; read on for 2 s.
                stop.expires_after(2s);
                stop.async_wait([&](asio::error_code) { engine.resultsChan().cancel(); });
            } else if (!result.Name.empty()) {
                ++timings.devices;
                lineAt[result.IP] = now;
            } else {
                ++timings.names;
                (result.HostName.ends_with(".local") ? timings.viaMulticastDns : timings.viaDns)
                    .push_back(std::chrono::duration<double, std::milli>(now - lineAt[result.IP]).count());
            }
        }
        done.set_value(timings);
    };
    asio::co_spawn(engine.executor(), reader(), asio::detached);
    asio::co_spawn(engine.executor(),
                   discovery::scanNetwork("127.0.0", engine.resultsChan(), discovery::httpPort,
                                          std::move(names)),
                   asio::detached);
    return done.get_future().get();
}

void printSpread(std::vector<double> ms) {
    if (ms.empty()) {
        std::printf("\t-1\t-1");
        return;
    }
    std::ranges::sort(ms);
    std::printf("\t%.1f\t%.1f", ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char* argv[]) {
    std::string scenario = argc > 2 ? argv[1] : "", mode = argc > 2 ? argv[2] : "";
    if (mode != "off" && mode != "answering" && mode != "never") {
        std::fputs("usage: names_bench SCENARIO (off|answering|never)\n", stderr);
        return 2;
    }
    auto silent = [](const std::string&) { return std::vector<std::string>{}; };
    std::optional<loopback::NameResponder> multicastDns, dns;
    if (mode == "answering") {
        multicastDns.emplace(
            [](const std::string& query) {
                int host = hostAsked(query);
                return host / 10 % 2 ? std::vector{loopback::pointerAnswer(query, "device-" + std::to_string(host) + ".local")}
                                : std::vector<std::string>{};
            },
            "0.0.0.0", discovery::multicastDnsPort);
        dns.emplace(
            [](const std::string& query) {
                return std::vector{loopback::pointerAnswer(query, "device-" + std::to_string(hostAsked(query)) + ".lan")};
            },
            "127.0.0.1", 53);
    } else if (mode == "never") {
        dns.emplace(silent, "127.0.0.1", 53);
    }
    std::optional<discovery::NameSources> names;
    if (mode != "off")
        names = discovery::NameSources{discovery::multicastDnsPort, {dns->endpoint()}};

    std::vector<double> sweepMs, viaMulticastDns, viaDns;
    std::size_t mostDescriptors = 0;
    Timings last;
    for (int i = 0; i < sweeps; ++i) {
        last = sweep(names);
        sweepMs.push_back(last.sweepMs);
        mostDescriptors = std::max(mostDescriptors, last.descriptors);
        viaMulticastDns.insert(viaMulticastDns.end(), last.viaMulticastDns.begin(), last.viaMulticastDns.end());
        viaDns.insert(viaDns.end(), last.viaDns.begin(), last.viaDns.end());
    }
    std::ranges::sort(sweepMs);
    std::printf("%s\t%s\t%.1f\t%zu\t%zu\t%zu", scenario.c_str(), mode.c_str(), sweepMs[sweeps / 2],
                last.devices, last.names, mostDescriptors);
    printSpread(viaMulticastDns);
    printSpread(viaDns);
    std::printf("\n");
    return 0;
}
