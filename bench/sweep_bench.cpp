// Measures one sweep of a lab scenario, and prints the lab, its firewall rules and the
// final table for bench/run. See bench/run for how the pieces fit together.
#include "discovery/engine.h"
#include "discovery/hardware_address.h"
#include "discovery/sweep.h"
#include "lab.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/steady_timer.hpp>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// For /proc/self/fd the count includes the descriptor that the iterator itself holds open. It is
// in both the before and after figures, so their difference is unaffected.
int countEntries(const char* directory) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
        ++count;
    return count;
}

// The colon keeps a field from matching a longer name that starts the same way. stol skips the
// padding and stops at the unit. Gives -1 if the field is absent.
long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":"))
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// User plus system time of the whole process, all threads together; 1 s and 500,000 µs count as
// 1500 ms.
double cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Carried from the engine's thread to the main thread through a promise, so neither field needs a
// lock.
struct SweepEnd {
    Clock::time_point at;
    std::size_t devices = 0;
};

// Prints: wall ms, CPU ms, peak RSS over idle KiB, engine threads, fds before, fds after,
// devices found.
int measureSweep() {
    discovery::Engine engine;
    std::promise<SweepEnd> ended;
    // The lambda is kept in a named variable because its coroutine reaches the captures through
    // the lambda object, which must outlive it. A temporary would be gone at the first suspension.
    auto reader = [&]() -> asio::awaitable<void> {
        SweepEnd end;
        for (;;) {
            auto [error, result] = co_await engine.resultsChan().async_receive(discovery::noThrow);
            // A result without an IP marks the end of the sweep; it is not counted as a device.
            if (error || result.IP.empty())
                break;
            ++end.devices;
        }
        // Taken here and not in the main thread, whose 100 ms polling would otherwise be added to
        // the wall time.
        end.at = Clock::now();
        ended.set_value(end);
    };
    asio::co_spawn(engine.executor(), reader(), asio::detached);
    // Asio opens its reactor's descriptors (epoll, eventfd, timerfd) with the first I/O
    // object; open them before counting, so the count shows only what the sweep keeps.
    asio::steady_timer openReactor(engine.executor());

    // The temporary stream closes at the end of this statement, so the reset has reached the
    // kernel before the idle figure is read.
    std::ofstream("/proc/self/clear_refs") << "5"; // restart the peak-RSS count from here
    long idleRss = statusKiB("VmRSS");
    int fdsBefore = countEntries("/proc/self/fd");
    double cpuBefore = cpuMilliseconds();
    auto start = Clock::now();
    asio::co_spawn(engine.executor(), discovery::scanNetwork("127.0.0", engine.resultsChan()),
                   asio::detached);

    auto result = ended.get_future();
    // Sampled at least once, even if the sweep is over at once, then every 100 ms; a thread that
    // lives only between two samples is missed.
    int mostThreads = 0;
    do
        mostThreads = std::max(mostThreads, countEntries("/proc/self/task") - 1); // less main
    while (result.wait_for(100ms) != std::future_status::ready);
    auto end = result.get();

    // The engine is still alive here, so the last descriptor count shows what the sweep left open
    // in it. CPU time includes this thread's own polling.
    std::printf("%.1f\t%.1f\t%ld\t%d\t%d\t%d\t%zu\n",
                std::chrono::duration<double, std::milli>(end.at - start).count(),
                cpuMilliseconds() - cpuBefore, statusKiB("VmHWM") - idleRss, mostThreads, fdsBefore,
                countEntries("/proc/self/fd"), end.devices);
    return 0;
}

// A negative time stands for a run that passed the 60 s limit. Otherwise 500 gives "500 ms" and
// 2500 gives "2.500 s".
std::string seconds(double ms) {
    if (ms < 0)
        return "> 60 s";
    char text[32];
    std::snprintf(text, sizeof text, ms < 1000 ? "%.0f ms" : "%.3f s", ms < 1000 ? ms : ms / 1e3);
    return text;
}

std::string mebibytes(long kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", kib / 1024.0);
    return text;
}

// A negative numerator becomes a lower bound worked out from 60,000 ms: against 3000 ms it gives
// "> 20.00". The inner call has a positive numerator, so it goes no deeper.
std::string ratio(double numerator, double denominator, int decimals = 2) {
    if (numerator < 0)
        return "> " + ratio(60000, denominator, decimals);
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, numerator / denominator);
    return text;
}

// Reads the rows bench/run collected and prints the table.
int report() {
    std::cout << "| scenario | ideal | ours | ours / ideal | CPU | peak RSS over idle | engine "
                 "threads | fds before / after | devices found | nmap -sT | nmap / ours | "
                 "nmap http-title | nmap / ours |\n"
              << "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (std::string line; std::getline(std::cin, line);) {
        // A row is the scenario's name, the seven figures measureSweep prints, in the same order,
        // then two nmap times in ms. Fields are split at white space, so a name cannot contain
        // any. Short or malformed rows are left out of the table.
        std::istringstream row(line);
        std::string name;
        double wall, cpu, connectScan, titleScan;
        long rss;
        int threads, fdsBefore, fdsAfter;
        std::size_t devices;
        if (!(row >> name >> wall >> cpu >> rss >> threads >> fdsBefore >> fdsAfter >> devices >>
              connectScan >> titleScan))
            continue;
        const auto* scenario = lab::findScenario(name);
        if (!scenario)
            continue;
        // Is 0 when no host is silent or mute; the table then shows "~0" and "-", which avoids
        // dividing by zero.
        double ideal = lab::idealSweepTime(*scenario).count();
        std::cout << "| " << scenario->description << " | " << (ideal > 0 ? seconds(ideal) : "~0")
                  << " | " << seconds(wall) << " | " << (ideal > 0 ? ratio(wall, ideal, 3) : "-")
                  << " | " << seconds(cpu) << " | " << mebibytes(rss) << " | " << threads << " | "
                  << fdsBefore << " / " << fdsAfter << " | " << devices << " of "
                  << scenario->knownDevices << " | " << seconds(connectScan) << " | "
                  << ratio(connectScan, wall) << " | " << seconds(titleScan) << " | "
                  << ratio(titleScan, wall) << " |\n";
    }
    return 0;
}

// Prints the microseconds that one reading of the neighbour table takes, where probes look
// up the hardware addresses of devices: the mean of 254.
int measureLookups() {
    // The tables read are thrown away, as only the time counts. The total is divided by the same
    // 254 as the loop runs.
    auto start = std::chrono::steady_clock::now();
    for (unsigned host = 1; host <= 254; ++host)
        discovery::readNeighbourTable();
    std::printf("%.1f\n",
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                        .count() /
                    254);
    return 0;
}

// Writes to stderr, so that a script reading stdout does not take the text for data.
int usage() {
    std::fputs("usage: sweep_bench (lab|rules|sweep|ideal|known) SCENARIO | report < ROWS | scenarios"
               " | lookups\n",
               stderr);
    return 2;
}

} // namespace

// Commands that need no scenario come first; the rest share one look-up, and a missing or unknown
// name ends in the usage text.
int main(int argc, char* argv[]) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "report")
        return report();
    if (command == "lookups")
        return measureLookups();
    if (command == "scenarios") {
        for (const auto& scenario : lab::scenarios())
            std::printf("%s\n", std::string(scenario.name).c_str());
        return 0;
    }
    const auto* scenario = argc > 2 ? lab::findScenario(argv[2]) : nullptr;
    if (!scenario)
        return usage();
    if (command == "lab")
        return lab::serve(*scenario);
    if (command == "rules") {
        std::fputs(lab::firewallRules(*scenario).c_str(), stdout);
        return 0;
    }
    // The scenario is not passed on: the sweep measures whatever is serving on 127.0.0 at the
    // time, so the matching lab must already be running.
    if (command == "sweep")
        return measureSweep();
    if (command == "known") {
        std::printf("%zu\n", scenario->knownDevices);
        return 0;
    }
    if (command == "ideal") {
        std::printf("%lld\n", static_cast<long long>(lab::idealSweepTime(*scenario).count()));
        return 0;
    }
    return usage();
}
