/*
 * Gives tests a scripted TCP server, a runner for a coroutine that sends results, and a gauge of
 * how long the machine keeps a thread from running. A server runs its accept loop and a coroutine
 * for each connection on one thread of its own. Test threads follow it through visit records
 * guarded by a mutex, which they copy or poll. The runner starts no thread: it drives the task and
 * a reader on the caller's, until a stop or a time limit.
 */
#include "loopback.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <array>

namespace loopback {

// Records the longest excess over the 10 ms asked of a sleep: one that takes 210 ms counts as a
// stall of 200.
StallWatch::StallWatch() {
    thread = std::thread([this] {
        while (!ended) {
            auto before = Clock::now();
            std::this_thread::sleep_for(10ms);
            auto overslept =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before - 10ms)
                    .count();
            longestMs = std::max<long long>(longestMs, overslept);
        }
    });
}

StallWatch::~StallWatch() {
    ended = true;
    thread.join();
}

// The acceptor binds before the thread exists, so an address or port that cannot be had throws
// here with nothing to join. Port 0 lets the system choose, and boundPort holds the choice.
Server::Server(Reply reply, const std::string& address, std::uint16_t port)
    : reply(std::move(reply)), acceptor(io, {asio::ip::make_address(address), port}),
      boundPort(acceptor.local_endpoint().port()) {
    // Queued before the thread starts, since io.run() returns at once when it has no work.
    asio::co_spawn(io, acceptLoop(), asio::detached);
    thread = std::thread([this] { io.run(); });
}

Server::~Server() {
    io.stop();
    thread.join();
}

std::vector<Visit> Server::visits() const {
    std::lock_guard lock(mutex);
    return seen;
}

int Server::mostOpenAtOnce() const {
    std::lock_guard lock(mutex);
    return openMost;
}

bool Server::waitForVisits(std::size_t count, std::chrono::milliseconds timeout) const {
    return waitUntil([&](const auto& visits) { return visits.size() >= count; }, timeout);
}

// True at once when nobody has connected yet, so wait for the expected visits first.
bool Server::waitUntilAllClosed(std::chrono::milliseconds timeout) const {
    return waitUntil(
        [](const auto& visits) {
            return std::ranges::all_of(visits,
                                       [](const Visit& v) { return v.peerClosed.has_value(); });
        },
        timeout);
}

bool Server::waitUntil(const std::function<bool(const std::vector<Visit>&)>& done,
                       std::chrono::milliseconds timeout) const {
    // The condition is tested before the deadline, so a zero timeout still gets one look. It runs
    // on a copy, with the mutex free.
    for (auto deadline = Clock::now() + timeout; !done(visits());) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

asio::awaitable<void> Server::acceptLoop() {
    for (;;) {
        auto [error, socket] = co_await acceptor.async_accept(discovery::noThrow);
        if (error)
            continue;
        // An index, because a reference into seen would dangle once a later visit makes the vector
        // grow.
        std::size_t visit;
        {
            std::lock_guard lock(mutex);
            asio::error_code ignored;
            seen.push_back({socket.local_endpoint(ignored).address().to_string(),
                            {},
                            Clock::now(),
                            std::nullopt});
            visit = seen.size() - 1;
            countClosesAlreadyPending();
            open.emplace(visit, static_cast<NativeSocket>(socket.native_handle()));
            openMost = std::max(openMost, static_cast<int>(open.size()));
        }
        asio::co_spawn(io, serve(std::move(socket), visit), asio::detached);
    }
}

asio::awaitable<void> Server::serve(asio::ip::tcp::socket socket, std::size_t visit) {
    std::string request;
    // A request that reaches 4096 bytes with no blank line also ends in an error, and is closed
    // unanswered.
    auto [readError, length] = co_await asio::async_read_until(
        socket, asio::dynamic_buffer(request, 4096), "\r\n\r\n", discovery::noThrow);
    // A client that closed before its request was read is gone; read no more, since in
    // this Asio a read after end of stream can stay pending for ever.
    if (!readError) {
        {
            // Released before the co_await: a lock held across it could block this same thread in
            // another connection's coroutine.
            std::lock_guard lock(mutex);
            seen[visit].request = request;
        }
        co_await answer(socket);
    }
    asio::error_code ignored;
    // Nothing suspends between this close and the erase below, so acceptLoop, on the same thread,
    // never finds a closed handle in open.
    socket.close(ignored);
    std::lock_guard lock(mutex);
    seen[visit].peerClosed = Clock::now();
    open.erase(visit);
}

asio::awaitable<void> Server::answer(asio::ip::tcp::socket& socket) {
    asio::steady_timer timer(io);
    for (const auto& step : reply.steps) {
        // Delays add up: steps of 100 ms and 200 ms send at about 100 and 300 ms.
        timer.expires_after(step.delay);
        co_await timer.async_wait(discovery::noThrow);
        auto [writeError, written] =
            co_await asio::async_write(socket, asio::buffer(step.bytes), discovery::noThrow);
        if (writeError)
            break;
    }
    asio::error_code ignored;
    // Closes the sending side only: the client sees the end of the reply, while its own close can
    // still be read here.
    if (!reply.holdOpen)
        socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    // Drain until the client closes, to learn when it did.
    std::array<char, 4096> sink;
    for (;;) {
        auto [error, n] = co_await socket.async_read_some(asio::buffer(sink), discovery::noThrow);
        if (error)
            break;
    }
}

Outcome run(std::function<asio::awaitable<void>(discovery::ResultsChannel&)> task,
            std::chrono::milliseconds readerDelay, std::chrono::milliseconds readOnFor) {
    asio::io_context io;
    discovery::ResultsChannel resultsChan(io);
    Outcome outcome;
    auto start = Clock::now();
    asio::steady_timer readingOn(io);
    // Runs when the task ends, by return or by exception, so finished does not mean it succeeded.
    // The elapsed time leaves out readOnFor.
    asio::co_spawn(io, task(resultsChan), [&](std::exception_ptr) {
        outcome.finished = true;
        outcome.elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        // Queued behind the reader's last receive, which completed with the final send.
        if (readOnFor == 0ms) {
            asio::post(io, [&] { io.stop(); });
            return;
        }
        readingOn.expires_after(readOnFor);
        readingOn.async_wait([&](asio::error_code) { io.stop(); });
    });
    auto reader = [&]() -> asio::awaitable<void> {
        asio::steady_timer pause(io, readerDelay);
        co_await pause.async_wait(discovery::noThrow);
        outcome.readerStarted = Clock::now();
        for (;;) {
            auto [error, result] = co_await resultsChan.async_receive(discovery::noThrow);
            if (error)
                co_return;
            outcome.results.push_back(std::move(result));
            outcome.takenAt.push_back(Clock::now());
        }
    };
    asio::co_spawn(io, reader(), asio::detached);
    // Caps the whole run, reader delay and reading on included. A task still pending then never
    // sets finished or elapsed.
    io.run_for(10s);
    return outcome;
}

} // namespace loopback
