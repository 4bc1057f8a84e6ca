#include "discovery/probe.h"

#include "discovery/subnet.h"

#include <asio/buffer.hpp>
#include <asio/co_spawn.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read_until.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string>

namespace discovery {
namespace {

/// Ends a line at its LF. memchr finds it several times faster than the generic search
/// of read_until(..., '\n'); a dynamic_buffer over a string is one contiguous block.
struct LineEnd {
    template <typename Iterator>
    std::pair<Iterator, bool> operator()(Iterator begin, Iterator end) const {
        if (begin == end)
            return {end, false};
        const char* first = &*begin;
        const void* lf = std::memchr(first, '\n', static_cast<std::size_t>(end - begin));
        if (!lf)
            return {end, false};
        return {begin + (static_cast<const char*>(lf) - first + 1), true};
    }
};

} // namespace
} // namespace discovery

template <> struct asio::is_match_condition<discovery::LineEnd> : std::true_type {};

namespace discovery {
namespace {

using namespace std::chrono_literals;
using namespace asio::experimental::awaitable_operators;

constexpr auto connectTimeout = 500ms;
constexpr auto exchangeDeadline = 800ms;
constexpr int maxLines = 100;
constexpr std::size_t maxLineBytes = 64 * 1024;

struct KnownModel {
    std::string_view lowerCaseText;
    std::string_view deviceName;
};

// Tried in this order; the first match wins.
constexpr std::array knownModels{
    KnownModel{"quendra basic", "Quendra Basic"},
    KnownModel{"trevix sensor", "Trevix Sensor"},
};

asio::awaitable<void> sleepFor(std::chrono::steady_clock::duration duration) {
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    co_await timer.async_wait(noThrow);
}

// Writes the request, then takes lines until end of stream, a read error or the line
// limit. `recognizer` lives in the caller's frame, so lines taken before a deadline cut
// this coroutine short still count.
asio::awaitable<void> exchange(asio::ip::tcp::socket& socket, std::string request,
                               DeviceRecognizer& recognizer) {
    auto [writeError, written] = co_await asio::async_write(socket, asio::buffer(request), noThrow);
    if (writeError)
        co_return;

    std::string buffer;
    for (int linesRead = 0;;) {
        auto [readError, lineEnd] = co_await asio::async_read_until(
            socket, asio::dynamic_buffer(buffer, maxLineBytes), LineEnd{}, noThrow);
        std::string_view line(buffer.data(), readError ? buffer.size() : lineEnd - 1);
        // Only end of stream leaves a last line without LF worth taking; any other
        // error (deadline, over-long line, reset) ends reading with what was taken.
        bool lastLine = readError == asio::error::eof && !buffer.empty();
        if ((readError && !lastLine) || linesRead == maxLines)
            co_return;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        recognizer.takeLine(line);
        ++linesRead;
        if (lastLine || recognizer.settled())
            co_return;
        buffer.erase(0, lineEnd);
    }
}

} // namespace

void DeviceRecognizer::takeLine(std::string_view line) {
    // A lower-cased copy searched with find() (memchr underneath) costs a few passes over
    // the line that the compiler vectorizes; a 64 KiB flood line takes microseconds.
    lowerCaseLine.resize(line.size());
    std::ranges::transform(line, lowerCaseLine.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    });
    for (std::size_t rank = 0; rank < std::min(bestRank, knownModels.size()); ++rank) {
        if (lowerCaseLine.find(knownModels[rank].lowerCaseText) != std::string::npos) {
            bestRank = rank;
            return;
        }
    }
}

std::string DeviceRecognizer::deviceName() const {
    return bestRank < knownModels.size() ? std::string(knownModels[bestRank].deviceName)
                                         : std::string();
}

asio::awaitable<void> probeHost(std::string subnet, int lastOctet, ResultsChannel& resultsChan,
                                std::uint16_t port) {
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

    DeviceRecognizer recognizer;
    co_await (exchange(socket, "GET / HTTP/1.0\r\nHost: " + ip + "\r\n\r\n", recognizer) ||
              sleepFor(exchangeDeadline));

    if (auto deviceName = recognizer.deviceName(); !deviceName.empty()) {
        // The connection stays open until the reader has taken the result.
        ScanResult deviceResult{ip, std::move(deviceName), {}};
        co_await resultsChan.async_send(asio::error_code{}, std::move(deviceResult), noThrow);
    }
}

} // namespace discovery
