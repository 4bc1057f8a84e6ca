#include "discovery/probe.h"

#include "discovery/hardware_address.h"
#include "discovery/reply_reader.h"
#include "discovery/signal.h"
#include "discovery/subnet.h"

#include <asio/buffer.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/write.hpp>

#include <chrono>
#include <memory>
#include <string>

namespace discovery {
namespace {

using namespace std::chrono_literals;
using namespace asio::experimental::awaitable_operators;

constexpr auto connectTimeout = 500ms;
constexpr auto exchangeDeadline = 800ms;

asio::awaitable<void> sleepFor(std::chrono::steady_clock::duration duration) {
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    co_await timer.async_wait(noThrow);
}

// Writes the request, then reads the reply. `recognizer` lives in the caller's frame, so
// lines taken before the deadline cuts this coroutine short still count.
asio::awaitable<void> exchange(asio::ip::tcp::socket& socket, std::string request,
                               DeviceRecognizer& recognizer) {
    auto [writeError, written] = co_await asio::async_write(socket, asio::buffer(request), noThrow);
    if (writeError)
        co_return;
    co_await readReply(socket, recognizer);
}

// Sends the name of the device at `address`, once found, after its line was taken.
asio::awaitable<void> sendHostName(asio::ip::address_v4 address, std::string ip, NameSources names,
                                   std::shared_ptr<Signal> lineTaken, ResultsChannel& resultsChan) {
    auto hostName = co_await findHostName(address, std::move(names));
    co_await lineTaken->wait();
    if (hostName.empty())
        co_return;
    ScanResult nameResult{std::move(ip), {}, {}, {}, std::move(hostName)};
    co_await resultsChan.async_send(asio::error_code{}, std::move(nameResult), noThrow);
}

} // namespace

// GCC 13 and 14 take the frame of the name's coroutine, made here, for one deleted by
// another operator delete than made it (GCC bug 109224).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
asio::awaitable<void> probeHost(std::string subnet, int lastOctet, ResultsChannel& resultsChan,
                                std::uint16_t port, std::optional<NameSources> names) {
    auto ip = subnet + "." + std::to_string(lastOctet);
    auto address = parseHostAddress(ip);
    if (!address)
        co_return;

    // Closes as this frame ends, on every way out, before the sweep frees the slot.
    asio::ip::tcp::socket socket(co_await asio::this_coro::executor);
    asio::ip::tcp::endpoint target(*address, port);
    auto connected = co_await (socket.async_connect(target, noThrow) || sleepFor(connectTimeout));
    if (connected.index() != 0 || std::get<0>(std::get<0>(connected)))
        co_return;
    auto connectedAt = std::chrono::steady_clock::now();

    DeviceRecognizer recognizer;
    co_await (exchange(socket, "GET / HTTP/1.0\r\nHost: " + ip + "\r\n\r\n", recognizer) ||
              sleepFor(exchangeDeadline));

    if (auto deviceName = recognizer.deviceName(); !deviceName.empty()) {
        // Once connected, the device was in the neighbour table, if it is on this segment.
        // The connection stays open until the reader has taken the result.
        ScanResult deviceResult{
            ip, std::move(deviceName), {}, hardwareAddressOf(*address, connectedAt)};
        std::shared_ptr<Signal> lineTaken;
        if (names) {
            // Asked at once, beside the line's hand-over, and on its own: nothing here
            // waits for it.
            auto executor = co_await asio::this_coro::executor;
            lineTaken = std::make_shared<Signal>(executor);
            asio::co_spawn(executor,
                           sendHostName(*address, ip, std::move(*names), lineTaken, resultsChan),
                           asio::detached);
        }
        co_await resultsChan.async_send(asio::error_code{}, std::move(deviceResult), noThrow);
        if (lineTaken)
            lineTaken->raise();
    }
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

} // namespace discovery
