#include "discovery/sweep.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>

namespace discovery {
namespace {

constexpr int firstHost = 1;
constexpr int lastHost = 254;
constexpr std::size_t maxProbes = 50;

/// A counting semaphore: a slot is a value in the channel's buffer, so taking one
/// suspends while all of them are held.
using ProbeSlots = asio::experimental::channel<void()>;

/// Counts unfinished probes; wait() resumes once the count is back at zero. The timer
/// never expires: cancelling it is the signal.
class WaitGroup {
public:
    explicit WaitGroup(const asio::any_io_executor& executor)
        : allDone(executor, asio::steady_timer::time_point::max()) {}

    void add() { ++pending; }
    void done() {
        if (--pending == 0)
            allDone.cancel();
    }
    asio::awaitable<void> wait() {
        if (pending > 0)
            co_await allDone.async_wait(noThrow);
    }

private:
    int pending = 0;
    asio::steady_timer allDone;
};

asio::awaitable<void> runProbe(std::string subnet, int lastOctet, ResultsChannel& resultsChan,
                               std::uint16_t port, std::optional<NameSources> names,
                               ProbeSlots& sem, WaitGroup& wg) {
    // probeHost returns only once its connection is closed, and only after its result
    // was handed over, so the slot is held until both.
    co_await probeHost(std::move(subnet), lastOctet, resultsChan, port, std::move(names));
    sem.try_receive([](auto...) {});
    wg.done();
}

} // namespace

asio::awaitable<void> scanNetwork(std::string subnet, ResultsChannel& resultsChan,
                                  std::uint16_t port, std::optional<NameSources> names) {
    auto executor = co_await asio::this_coro::executor;
    // sem and wg live in this frame, which outlives every probe because it waits on wg.
    ProbeSlots sem(executor, maxProbes);
    WaitGroup wg(executor);
    for (int i = firstHost; i <= lastHost; ++i) {
        wg.add();
        co_await sem.async_send(noThrow);
        asio::co_spawn(executor, runProbe(subnet, i, resultsChan, port, names, sem, wg), asio::detached);
    }
    co_await wg.wait();
    ScanResult completion{{}, {}, std::string(scanCompleteMessage)};
    co_await resultsChan.async_send(asio::error_code{}, std::move(completion), noThrow);
}

} // namespace discovery
