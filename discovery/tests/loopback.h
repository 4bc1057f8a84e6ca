#pragma once

#include "discovery/scan_result.h"

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Fixtures for tests that talk to real sockets on loopback.
namespace loopback {

using Clock = std::chrono::steady_clock;
#ifdef _WIN32
using NativeSocket = std::uintptr_t; // SOCKET
#else
using NativeSocket = int;
#endif
using namespace std::chrono_literals;

/// Moves this process into a new network namespace of its own with only `lo`, up.
/// Returns why that is impossible here, or nothing on success. A Windows program cannot
/// make one: there it only checks that it runs in one, as scripts/windows.sh starts its
/// tests under Wine.
std::optional<std::string> enterPrivateNetwork();

#ifndef _WIN32
/// Gives this process a mount namespace of its own whose /sys shows the interfaces of its
/// network namespace (sysfs shows those of the namespace that mounted it). Call it after
/// enterPrivateNetwork, while the process has one thread. Returns why that is impossible
/// here, or nothing on success.
std::optional<std::string> mountOwnSysfs();

/// Why this process cannot make tun devices, or nothing where it can. A user needs
/// /dev/net/tun open to all, as Debian's udev makes it (mode 0666); where udev does not run,
/// the kernel's node is root's alone, whichever namespace the user is root of.
std::optional<std::string> tunDevicesUnavailable();
#endif

/// The descriptors of the kinds that network code opens (sockets, and epoll, event and
/// timer descriptors) that this process holds, as /proc names them, sorted. Files and
/// pipes are left out: the sanitizers' runtime opens them for a moment on any thread
/// (UBSan writes a vtable into a pipe to learn whether it is readable). On Windows, the
/// sockets' handles.
std::vector<std::string> openDescriptors();

/// How long this machine keeps the test's threads from running: a thread of its own sleeps
/// 10 ms at a time and notes the longest it overslept. On a machine that busy, a fixture
/// host may answer later than a device has to, and a test of whole sweeps cannot tell that
/// from a fault of the program's.
class StallWatch {
public:
    StallWatch();
    ~StallWatch();
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    std::chrono::milliseconds longest() const { return std::chrono::milliseconds(longestMs); }

private:
    std::atomic<bool> ended = false;
    std::atomic<long long> longestMs = 0;
    std::thread thread;
};

struct ReplyStep {
    std::chrono::milliseconds delay;
    std::string bytes;
};

/// What a fixture host sends after reading the request: its steps in order, then
/// either end of stream or, with holdOpen, nothing until the peer closes.
struct Reply {
    std::vector<ReplyStep> steps;
    bool holdOpen = false;
};

/// One connection as the server saw it.
struct Visit {
    std::string hostAddress; // the address the client connected to
    std::string request;
    Clock::time_point accepted;
    std::optional<Clock::time_point> peerClosed;
};

/// A TCP server with its own io_context and thread that answers every connection with
/// `reply` and records what it saw. Stopped and joined in its destructor.
class Server {
public:
    explicit Server(Reply reply, const std::string& address = "127.0.0.1", std::uint16_t port = 0);
    ~Server();

    std::uint16_t port() const { return boundPort; }
    std::vector<Visit> visits() const;
    int mostOpenAtOnce() const;
    /// Waits up to `timeout` until `count` connections have been accepted.
    bool waitForVisits(std::size_t count, std::chrono::milliseconds timeout) const;
    /// Waits up to `timeout` until every client seen so far has closed its end.
    bool waitUntilAllClosed(std::chrono::milliseconds timeout) const;

private:
    bool waitUntil(const std::function<bool(const std::vector<Visit>&)>& done,
                   std::chrono::milliseconds timeout) const;
    asio::awaitable<void> acceptLoop();
    void countClosesAlreadyPending();
    asio::awaitable<void> serve(asio::ip::tcp::socket socket, std::size_t visit);
    asio::awaitable<void> answer(asio::ip::tcp::socket& socket);

    Reply reply;
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor;
    std::uint16_t boundPort;
    mutable std::mutex mutex;
    std::vector<Visit> seen;
    std::map<std::size_t, NativeSocket> open; // visit -> its socket, while counted as open
    int openMost = 0;
    std::thread thread;
};

/// A listening port whose accept queue is full, so the kernel drops further SYNs and a
/// connect to it runs into its timeout.
class SilentHost {
public:
    SilentHost();
    ~SilentHost();
    std::uint16_t port() const { return boundPort; }

private:
    NativeSocket listener;
    NativeSocket filler;
    std::uint16_t boundPort = 0;
};

struct Outcome {
    std::vector<discovery::ScanResult> results;
    std::vector<Clock::time_point> takenAt; // of each result
    std::chrono::milliseconds elapsed{};
    Clock::time_point readerStarted; // when the reader's pause ended and it began taking results
    bool finished = false;
};

/// Runs `task` on a fresh io_context with a reader taking every result (after an
/// initial pause of `readerDelay`) until the task returns, and then for `readOnFor` more,
/// or until 10 s have passed.
Outcome run(std::function<asio::awaitable<void>(discovery::ResultsChannel&)> task,
            std::chrono::milliseconds readerDelay = 0ms, std::chrono::milliseconds readOnFor = 0ms);

} // namespace loopback
